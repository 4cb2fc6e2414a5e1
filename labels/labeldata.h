#pragma once
// The data behind goods labels: the goods and their stock, the last choices of this workstation
// (section [biaoqian] of data/sys.ini), and in-store barcodes for goods that have none.

#include <QList>
#include <QString>
#include <QStringList>

#include "labels/label.h"

namespace jxc {
class IniFile;
namespace db {
class Database;
}
}  // namespace jxc

namespace jxc::labels {

// The goods of these codes in the order given (codes of no goods item left out), each with its
// stock summed over the warehouses. Throws db::DbError.
QList<LabelGoods> loadLabelGoods(db::Database& db, const QStringList& codes);

// The goods followed each by its further units that have a barcode of their own, as labels of
// that unit: its name, barcode and prices, and as stock the whole units the stock makes.
QList<LabelGoods> withUnitLabels(db::Database& db, const QList<LabelGoods>& goods);

// The choices of the label dialog as this workstation last left them.
struct LabelSettings {
    LabelOptions options;
    bool byStock = false;  // counts from the stock instead of one label each
    // The digit after the leading 2 of in-store barcodes (20..29).
    int prefixDigit = 0;
};
inline constexpr char kLabelSection[] = "biaoqian";
LabelSettings readLabelSettings(const IniFile& ini);
// Writes the dialog's choices; the in-store prefix is set by hand in the file and left as it is.
void writeLabelSettings(IniFile& ini, const LabelSettings& settings);

// The prefix of the store codes: "2" and the digit, or the next digit whose two digits the
// label scale does not claim as a flag; empty when it claims all ten.
QString storeBarcodePrefix(int prefixDigit, const QStringList& scaleFlags);
// Gives every goods item of these codes that has no barcode the next in-store EAN-13: the
// prefix (storeBarcodePrefix), a ten-digit number above every number of that prefix any goods
// item holds, and the check digit. One transaction, which takes the write lock before it reads,
// so two programs doing it at once never hand out the same code. Returns how many goods got
// one. Throws db::DbError; nothing is changed then.
int giveStoreBarcodes(db::Database& db, const QStringList& codes, int prefixDigit,
                      const QStringList& scaleFlags = {});

}  // namespace jxc::labels
