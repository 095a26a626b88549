/*
 * Builds print lists from short rows: T, N, Tb and D each make one item, and list() streams the
 * items in order into a PrintList through its own << operators, so a test's list is put together
 * by the same calls as any other.
 */
#pragma once
// Print lists written down as rows of items, for the tests of the file and
// the drawing targets.

#include "textio/printlist.h"

#include <QString>
#include <initializer_list>

namespace fixtures {

inline textio::PrintList list(std::initializer_list<textio::PrintItem> items, bool open = false)
{
    textio::PrintList l;
    for (const textio::PrintItem &i : items) {
        switch (i.kind) {
        case textio::PrintItem::Kind::Text: l << i.text; break;
        case textio::PrintItem::Kind::Number: l << textio::Number{i.value}; break;
        case textio::PrintItem::Kind::Date: l << textio::DateItem{}; break;
        case textio::PrintItem::Kind::Tab: l << textio::Tab{i.value}; break;
        }
    }
    // Appended behind the last item, so an open list with no items holds the KeepOpen alone.
    if (open)
        l << textio::KeepOpen{};
    return l;
}

inline textio::PrintItem T(const QString &s) { return {textio::PrintItem::Kind::Text, s, 0}; }
inline textio::PrintItem N(int v) { return {textio::PrintItem::Kind::Number, QString(), v}; }
inline textio::PrintItem Tb(int n) { return {textio::PrintItem::Kind::Tab, QString(), n}; }
inline textio::PrintItem D() { return {textio::PrintItem::Kind::Date, QString(), 0}; }

} // namespace fixtures
