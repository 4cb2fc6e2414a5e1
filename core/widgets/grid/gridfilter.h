#pragma once
// One cell of a grid's filter row: what the user typed there, read as a condition on its column.

#include <QString>
#include <QVariant>

namespace jxc {

// A condition on one column. In a text column the typed text is looked for anywhere in the
// cell's text, without regard to case. In a number column a number means "equal to it", and a
// comparison may come first: ">10", ">=10", "<10", "<=10", "<>10" (also "!=10", "=10"; full-width
// signs and digits as a Chinese input method types them are read the same). A text that is not
// a number is looked for in the cell's text there as well.
class ColumnFilter {
public:
    ColumnFilter() = default;
    ColumnFilter(const QString& typed, bool numericColumn);

    // Nothing typed (or only spaces): every row passes.
    bool isEmpty() const { return op_ == Op::None; }
    // Whether the condition compares numbers (else it looks for text).
    bool comparesNumbers() const { return op_ != Op::None && op_ != Op::Contains; }
    // Whether a cell passes: its value as read and its text as shown. A number condition only
    // reads the value, a text condition only the text.
    bool accepts(const QVariant& value, const QString& shown) const;
    // Whether every cell this filter lets pass also passes `wider` (typing on at the end of a
    // text narrows what was shown, so only the rows shown need looking at again).
    bool narrows(const ColumnFilter& wider) const;

private:
    enum class Op { None, Contains, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    Op op_ = Op::None;
    double number_ = 0;
    QString text_;
};

// The tooltip of a filter cell: what may be typed in a text or a number column.
QString filterCellHint(bool numericColumn);

// Whether a value read from a source is a number (not text that looks like one).
bool isNumberValue(const QVariant& value);

}  // namespace jxc
