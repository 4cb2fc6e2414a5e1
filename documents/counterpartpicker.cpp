/*
 * Builds the drop-down list that serves one supplier or customer line edit. The free functions
 * choose the statement, layout name, title section and table by kind, and the picker frame ties
 * the field, the grid and two buttons together. Focus, arrow keys and typing in the field drop the
 * list, narrow it and move its row. Accepting hands the row's mingcheng and bianhao to the field,
 * while cancelling rereads the hinted code so the field shows its last choice again. Both paths
 * lift the filter, hide the frame and emit choiceMade.
 */
#include "documents/counterpartpicker.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/widgets/grid/datagrid.h"
#include "masterdata/pickers.h"

namespace jxc::documents {

// The customer statement carries one more column than the supplier one, zhengjianlx.
QString counterpartPickerSql(CounterpartKind kind) {
    return kind == CounterpartKind::Supplier
               ? QStringLiteral("select bianhao,mingcheng,pinyin from gy")
               : QStringLiteral("select bianhao,mingcheng,pinyin,zhengjianlx from khinfo");
}

QString counterpartLayoutName(CounterpartKind kind) {
    return kind == CounterpartKind::Supplier ? QStringLiteral("Frame11")
                                             : QStringLiteral("kh_frame_frm");
}

QString counterpartTitleSection(CounterpartKind kind) {
    return kind == CounterpartKind::Supplier ? QStringLiteral("ghshang") : QStringLiteral("sjk");
}

QString counterpartTable(CounterpartKind kind) {
    return kind == CounterpartKind::Supplier ? QStringLiteral("gy") : QStringLiteral("khinfo");
}

// An empty code returns an empty name before any query is made, and a code that is not found
// returns the same, so callers treat empty as no record.
QString counterpartName(CounterpartKind kind, const QString& code) {
    if (code.isEmpty()) return {};
    // The code is spliced in through db::quoted as one exact match on bianhao, and only the first
    // row's mingcheng is read.
    db::ResultSet rs = dm().db().open("select * from " + counterpartTable(kind) +
                                      " where bianhao= " + db::quoted(code));
    if (rs.isEmpty()) return {};
    rs.first();
    return rs.asString("mingcheng");
}

CounterpartPicker::CounterpartPicker(CounterpartKind kind, QLineEdit* field, QWidget* parent)
    : QFrame(parent), kind_(kind), field_(field) {
    setObjectName(counterpartLayoutName(kind));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    grid = new DataGrid(this);
    grid->setObjectName("DBGridEh1");
    grid->setLayoutName(counterpartLayoutName(kind), false);
    layout->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("okButton");
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName("cancelButton");
    for (QPushButton* b : {okButton, cancelButton}) {
        b->setAutoDefault(false);
        // The buttons never take focus, so after a click the field keeps the focus and its keys
        // still reach the event filter.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    resize(560, 260);
    hide();

    connect(okButton, &QPushButton::clicked, this, &CounterpartPicker::acceptRow);
    connect(cancelButton, &QPushButton::clicked, this, &CounterpartPicker::cancel);
    connect(grid->view(), &QTableView::doubleClicked, this, &CounterpartPicker::acceptRow);
    // The list closes when the focus leaves the field for anything but the list itself, as
    // a drop-down does; the field shows its chosen record again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Changes are ignored while the list is hidden, when no widget gets the focus (the
        // application lost it), when the field itself gets it, and when any child of the frame,
        // such as the grid, gets it.
        if (!isVisible() || !now || now == field_ || isAncestorOf(now)) return;
        cancel();
    });
    if (field_) {
        field_->installEventFilter(this);
        connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
            // The first edit drops a closed list before filtering, so typing alone opens it.
            if (!isVisible()) drop();
            filterBy(text);
        });
    }
}

void CounterpartPicker::open() {
    // Later opens requery the same result set instead of opening a new one, so the grid keeps the
    // binding made on the first open.
    if (rows_.isOpen()) {
        rows_.requery();
    } else {
        rows_ = dm().db().open(counterpartPickerSql(kind_));
        grid->setResultSet(rows_);
        grid->setReadOnly(true);
    }
    // The layout is restored once per picker, so later drops keep whatever the user did to the
    // columns since then.
    if (!layoutRestored_) {
        // Titles first: widths fitted on first use make room for the titles shown.
        grid->setTitlesFromSection(counterpartTitleSection(kind_));
        grid->restoreLayout(counterpartLayoutName(kind_));
        layoutRestored_ = true;
    }
}

void CounterpartPicker::drop() {
    open();
    // Each drop starts from the full list, lifting any filter left over from earlier typing.
    rows_.setFiltered(false);
    if (QWidget* host = parentWidget(); host && field_) {
        // This is the point under the field's bottom-left corner, in the parent's coordinates,
        // because the frame is a child of the parent and not a top-level popup.
        const QPoint below = field_->mapTo(host, QPoint(0, field_->height()));
        move(below);
    }
    show();
    raise();
}

void CounterpartPicker::filterBy(const QString& text) {
    if (!rows_.isOpen()) open();
    applyKeywordFilter(rows_, text);
    // The first match becomes current, so Enter right after typing takes it.
    if (!rows_.isEmpty()) rows_.first();
}

void CounterpartPicker::moveRow(int delta) {
    if (!rows_.isOpen() || rows_.isEmpty()) return;
    // The new row is clamped to the ends. Up on row 0 stays at 0, and Down on the last of 5 rows
    // stays at 4.
    const int row = std::clamp(rows_.position() + delta, 0, rows_.recordCount() - 1);
    rows_.setPosition(row);
    grid->setCurrentRow(row);
}

void CounterpartPicker::acceptRow() {
    if (!rows_.isOpen()) open();
    // An empty or exhausted result clears the field's choice instead of handing over a row.
    if (rows_.isEmpty() || rows_.eof())
        clearHandOver(field_);
    else
        handOver(field_, rows_.asString("mingcheng"), rows_.asString("bianhao"));
    rows_.setFiltered(false);
    hide();
    // choiceMade is emitted before rowAccepted.
    emit choiceMade();
    emit rowAccepted();
}

void CounterpartPicker::cancel() {
    // The record named by the hint is read again, so a name changed meanwhile shows anew.
    const QString code = handedCode(field_);
    const QString name = counterpartName(kind_, code);
    // Having no code, or a code whose record is gone, clears the field rather than keeping a stale
    // name.
    if (name.isEmpty())
        clearHandOver(field_);
    else
        handOver(field_, name, code);
    // Unlike acceptRow, cancel does not open the rows, so the filter is lifted only when they are
    // already open.
    if (rows_.isOpen()) rows_.setFiltered(false);
    hide();
    emit choiceMade();
}

bool CounterpartPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        // The list drops when the user goes to the field (Tab, a click) or types into it; a
        // window that opens with the focus there shows it closed.
        const auto reason = event->type() == QEvent::FocusIn
                                ? static_cast<QFocusEvent*>(event)->reason()
                                : Qt::OtherFocusReason;
        // Tab, backtab, mouse and shortcut focus drop the list. Programmatic focus, the window
        // becoming active, and focus inside an inactive window do not.
        if (event->type() == QEvent::FocusIn && !isVisible() && field_->isActiveWindow() &&
            reason != Qt::OtherFocusReason && reason != Qt::ActiveWindowFocusReason) {
            drop();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
                case Qt::Key_Up:
                case Qt::Key_Down:
                    // The arrows drop a closed list first and then move its row. The key is
                    // consumed, so the line edit never sees it.
                    if (!isVisible()) drop();
                    moveRow(key->key() == Qt::Key_Up ? -1 : 1);
                    return true;
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    // Enter and Escape act only on an open list. Otherwise they fall through and
                    // reach the field and the window as usual.
                    if (isVisible()) {
                        acceptRow();
                        return true;
                    }
                    break;
                case Qt::Key_Escape:
                    if (isVisible()) {
                        cancel();
                        return true;
                    }
                    break;
                default:
                    break;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace jxc::documents
