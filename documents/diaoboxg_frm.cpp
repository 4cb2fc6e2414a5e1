/*
 * Edits one line of a transfer. appendTransferLine adds a row to the context's lines, stamped with
 * the context's number, source and target warehouses and staff. The dialog asks for a quantity and
 * an extra size. Given a row inside the lines, it changes only that line's quantity and locks the
 * size; otherwise it appends a new line. confirm validates the quantity, asks before moving more
 * than the source stock less the other lines, then writes and accepts.
 */
#include "documents/diaoboxg_frm.h"

#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/db/dberror.h"
#include "core/widgets/messageservice.h"
#include "documents/sales_data.h"
#include "documents/tb_xz_frm.h"
#include "documents/transfers.h"
#include "masterdata/partners_form.h"

namespace jxc::documents {

void appendTransferLine(TransferLineContext& context, const QString& goods, double quantity,
                        const QString& size) {
    db::ResultSet& lines = context.lines;
    // The row is appended and posted at once. A database error raised here reaches the caller, and
    // in confirm it is shown as a warning.
    lines.append();
    lines.setValue("liushuihao", context.number);
    lines.setValue("spbianhao", goods);
    lines.setValue("shuliang", quantity);
    lines.setValue("ckbianhao0", context.source);
    lines.setValue("ckbianhao1", context.target);
    lines.setValue("ywybianhao", context.staff);
    lines.setValue("xh", size);
    lines.post();
}

Tdiaoboxg_frm::Tdiaoboxg_frm(TransferLineContext& context, const QString& goods, int row,
                             QWidget* parent)
    : QDialog(parent), context_(context), goods_(goods), row_(row) {
    setObjectName("diaoboxg_frm");
    setWindowTitle(QStringLiteral("调拨单修改"));
    auto* layout = new QVBoxLayout(this);
    banner = new QLabel(QStringLiteral("-----调拨单修改-----"), this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    QFont font = banner->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    banner->setFont(font);
    layout->addWidget(banner);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The quantity starts at 1 for a new line.
    RzEdit2 = new QLineEdit(QStringLiteral("1"), this);
    RzEdit2->setObjectName("RzEdit2");
    RzEdit2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NumericKeyGuard::install(RzEdit2);
    sizeBox = new QComboBox(this);
    sizeBox->setObjectName("sizeBox");
    // The empty first item means no extra size; each definition's id is kept as the item's data.
    sizeBox->addItem(QString());
    for (const SizeDefinition& d : sizeDefinitions(goods))
        sizeBox->addItem(d.size, d.id);
    form->addRow(QStringLiteral("数量："), RzEdit2);
    form->addRow(QStringLiteral("附加规格："), sizeBox);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("okButton");
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName("cancelButton");
    // Enter in the quantity accepts; no button takes it as the default.
    for (QPushButton* b : {okButton, cancelButton})
        b->setAutoDefault(false);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzEdit2, &QLineEdit::returnPressed, this, [this] { confirm(); });
    setMinimumWidth(420);

    // A row outside the lines, such as -1, puts the dialog in add mode.
    if (row_ >= 0 && row_ < context_.lines.recordCount()) {
        // Change mode: the quantity of the line; its size stays as entered.
        context_.lines.setPosition(row_);
        // Trailing zeros and a bare point are trimmed, so 2.5000 becomes 2.5 and 3.0000 becomes 3.
        // The test for a point keeps an integer text like 10 from losing its zero.
        QString text = QString::number(context_.lines.asDouble("shuliang"), 'f', 4);
        while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
            text.chop(1);
        RzEdit2->setText(text);
        const QString size = context_.lines.asString("xh");
        // A size not in the list falls back to index 0, the empty item.
        sizeBox->setCurrentIndex(std::max(0, sizeBox->findText(size)));
        sizeBox->setEnabled(false);
    }
    // The quantity is selected so that typing replaces it.
    RzEdit2->selectAll();
}

bool Tdiaoboxg_frm::confirm() {
    bool ok = false;
    const double quantity = RzEdit2->text().trimmed().toDouble(&ok);
    // Nothing is moved by a quantity of 0, and a negative one would move goods the other way.
    if (!ok || !std::isfinite(quantity) || !(quantity > 0)) {
        showWarning(QString::fromUtf8(kWrongTransferQuantity));
        RzEdit2->setFocus();
        return false;
    }
    try {
        // When there is no stock figure, the empty optional skips the check entirely.
        if (const auto stock = stockInWarehouse(context_.source, goods_)) {
            const double others = quantityInLines(context_.lines, goods_, row_);
            if (*stock - others < quantity) {
                // Changing a line shows the stock in the caption; adding a line uses a plain
                // caption.
                const QString caption = row_ >= 0
                                            ? QStringLiteral("库存数量：") + QString::number(*stock)
                                            : QStringLiteral("提示框");
                // Answering no keeps the dialog open with nothing written.
                if (!askYesNo(QString::fromUtf8(kShortStockQuestion), caption)) return false;
            }
        }
        if (row_ >= 0) {
            context_.lines.setPosition(row_);
            context_.lines.edit();
            context_.lines.setValue("shuliang", quantity);
            context_.lines.post();
        } else {
            appendTransferLine(context_, goods_, quantity,
                               sizeBox->currentIndex() > 0 ? sizeBox->currentText() : QString());
        }
    } catch (const db::DbError& e) {
        // After a failure the dialog stays open.
        showWarning(e.message());
        return false;
    }
    accept();
    return true;
}

}  // namespace jxc::documents
