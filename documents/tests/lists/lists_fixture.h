#pragma once
// The posting tests' shop with stored documents of every kind, for the list and view windows.

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/documentdata.h"
#include "documents/tests/posting/fixture.h"

// Texts in failure messages as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace jxc::test {

class ListsFixture : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        if (HasFatalFailure()) return;
        m.userStaffCode = "YWY1";
        m.userId = 2;
        onDialogs({});
    }
    void TearDown() override {
        WindowOpener::instance().onCreated = {};
        PostingFixture::TearDown();
    }

    // Posts a document of the kind dated on the day, with the lines given (SP1 × 2 at 10 when
    // none), paid in full unless paid is given.
    QString store(documents::DocumentKind kind, const QDate& date,
                  QList<documents::DocumentLine> lines = {}, std::optional<double> paid = {},
                  bool owedIsDiscount = false, const QString& warehouse = "CK1") {
        documents::DocumentHeader h = header(kind);
        h.date = date;
        h.warehouse = warehouse;
        if (lines.isEmpty()) lines << line("SP1", 2, 10);
        for (auto& l : lines)
            l.warehouse = warehouse;
        double due = 0;
        for (const auto& l : lines)
            due += l.amount;
        pay(h, lines, paid.value_or(due), owedIsDiscount);
        documents::post(kind, m, h, lines, {});
        return h.number;
    }

    // Each dialog the windows open through the opener runs the next step (then is closed if
    // it is still open); a dialog beyond the steps is closed at once. Every one is listed in
    // opened.
    void onDialogs(QList<std::function<void(QDialog*)>> steps) {
        auto queue = std::make_shared<QList<std::function<void(QDialog*)>>>(std::move(steps));
        WindowOpener::instance().onCreated = [queue, this](QDialog* d) {
            opened << d->objectName();
            std::function<void(QDialog*)> fn =
                queue->isEmpty() ? std::function<void(QDialog*)>() : queue->takeFirst();
            QTimer::singleShot(0, d, [d, fn] {
                if (fn) fn(d);
                if (d->isVisible()) d->reject();
            });
        };
    }

    ScriptedMessageService messages;
    QStringList opened;
};

}  // namespace jxc::test
