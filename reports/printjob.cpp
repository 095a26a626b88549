/*
 * Each call only appends a tagged step to m_steps; replay() walks the steps in order and leaves
 * them in place, so one job can be replayed repeatedly.
 */
#include "reports/printjob.h"

namespace reports {

void PrintJob::setFontSize(int points)
{
    m_steps.append({Step::Kind::FontSize, points, {}});
}

void PrintJob::setBold(bool bold)
{
    // Step's one int serves both settings: true is stored as 1, and replay() reads nonzero as
    // true.
    m_steps.append({Step::Kind::Bold, bold ? 1 : 0, {}});
}

void PrintJob::print(const textio::PrintList &list)
{
    m_steps.append({Step::Kind::List, 0, list});
}

void PrintJob::endDoc()
{
    m_steps.append({Step::Kind::End, 0, {}});
}

void PrintJob::replay(TextPrinter &printer) const
{
    for (const Step &step : m_steps) {
        switch (step.kind) {
        case Step::Kind::FontSize:
            printer.setFontSize(step.value);
            break;
        case Step::Kind::Bold:
            printer.setBold(step.value != 0);
            break;
        case Step::Kind::List:
            printer.print(step.list);
            break;
        case Step::Kind::End:
            printer.endDoc();
            break;
        }
    }
}

} // namespace reports
