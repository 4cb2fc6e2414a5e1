#pragma once
// Warehouse transfers: saving one moves every line's goods (and the sized stock of lines with a
// size) from the source warehouse to the target warehouse; deleting one moves them back. Each
// runs in one transaction. No widgets: the transfer window and its list gather the values, call
// these and show the outcome.

#include <QDate>
#include <QList>
#include <QString>

namespace jxc {
class Tdm;
}

namespace jxc::documents {

// Texts of the transfer's refusals.
inline constexpr char kNoTransferSource[] = "请选择调出仓库名称";
inline constexpr char kNoTransferTarget[] = "请选择调入仓库名称";
inline constexpr char kWrongTransferQuantity[] = "请输入正确的数量";

// The number prefix of a transfer.
inline constexpr char kTransferPrefix[] = "DB";

// The header of a transfer as its window holds it until the save.
struct TransferHeader {
    QString ownNumber;  // zddanjuhao ("自定义编号：")
    QDate date;         // riqi
    QString staff;      // jbywybianhao, may be empty
    QString remark;     // beizhu
    QString source;     // ckbianhao0
    QString target;     // ckbianhao1
    QString number;     // liushuihao: the number the window shows; drawn at saving when empty
};

// One line of a transfer.
struct TransferLine {
    QString goods;  // spbianhao
    double quantity = 0;
    QString size;  // xh: empty for goods without sizes
};

// Why a transfer cannot be saved as it is (no source, no target, the same warehouse twice, a
// line quantity that is not above 0); empty when it can.
QString transferRefusal(const TransferHeader& header, const QList<TransferLine>& lines);

// Saves the transfer in one transaction and returns its number, drawn inside the transaction
// ("DB" + the counter). Writes the header (zshuliang = the sum of the line quantities) and the
// lines, takes each line's quantity out of the source's kc row and puts it into the target's
// (rows that are missing are created with the signed quantity), and moves a sized line's floor
// rows the same way (missing rows are created from the size definition's js). A transfer without
// lines is saved with its header alone.
// Throws db::DbError and changes nothing (the counter included) when transferRefusal() refuses,
// when either warehouse no longer exists ("仓库已不存在：" + code), or on any engine error.
QString saveTransfer(Tdm& dm, const TransferHeader& header, const QList<TransferLine>& lines);

// Deletes the stored transfer with this number in one transaction: every line's quantity goes
// back from the target to the source in kc and, for a sized line, in floor; a stock row deleted
// meanwhile (a zero row purged) is created again with the signed change, so no quantity is lost
// or created. Throws db::DbError and changes nothing when the transfer is gone
// ("单据已被删除：" + number) or on any engine error.
void deleteTransfer(Tdm& dm, const QString& number);

}  // namespace jxc::documents
