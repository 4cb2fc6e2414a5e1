#pragma once
// What the barcode chooser hands its choice to.

namespace jxc::db {
class ResultSet;
}

namespace jxc::documents {

// A window that takes goods found by barcode: the document windows and the transfer window. The
// barcode chooser adds its choice to every open window that implements it.
class BarcodeReceiver {
public:
    // Adds the current row of goods (a row of sp) by the window's rules and updates what depends
    // on the lines; false when the window refused it (its message was shown).
    virtual bool receiveBarcodeGoods(const db::ResultSet& goods) = 0;

protected:
    ~BarcodeReceiver() = default;
};

}  // namespace jxc::documents
