#pragma once
// A print document taken down as a command prints it, to be printed once
// more elsewhere: the window's thread takes down what a print command
// prints (a millisecond for 2000 books), and another thread lays it out on
// the printer's pages, which takes a hundred times as long.

#include "reports/printing.h"

#include <QList>

namespace reports {

class PrintJob : public TextPrinter {
public:
    void setFontSize(int points) override;
    void setBold(bool bold) override;
    void print(const textio::PrintList &list) override;
    void endDoc() override;

    // Prints the same on `printer`, in the same order.
    void replay(TextPrinter &printer) const;

private:
    struct Step {
        enum class Kind { FontSize, Bold, List, End } kind;
        int value = 0;
        textio::PrintList list;
    };
    QList<Step> m_steps;
};

} // namespace reports
