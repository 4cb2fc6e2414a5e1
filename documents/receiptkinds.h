#pragma once
// The documents a receipt is printed for: sales and customer returns.

#include <optional>

#include "documents/documentdata.h"
#include "receipts/receipt.h"

namespace jxc::documents {

inline std::optional<receipts::ReceiptKind> receiptKindOf(DocumentKind kind) {
    if (kind == DocumentKind::Sale) return receipts::ReceiptKind::Sale;
    if (kind == DocumentKind::CustomerReturn) return receipts::ReceiptKind::CustomerReturn;
    return std::nullopt;
}

}  // namespace jxc::documents
