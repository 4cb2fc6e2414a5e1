#pragma once
// Keys as the keyboard sends them: each to whatever has the focus at that moment, never to a
// control found by name, so that a test fails when the focus is in the wrong place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace jxc::test {

// Types text, one key per character; a Chinese character arrives as the text of its key, as an
// input method hands it over.
inline void typeText(const QString& text) {
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the focus";
        const QString typed(c);
        const int key = c.unicode() < 128 ? typed.toUpper()[0].unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QApplication::sendEvent(focus, &release);
    }
}

// One key (Tab, Esc, Down, ...) to whatever has the focus.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the focus";
    if (key == Qt::Key_Backtab) modifiers |= Qt::ShiftModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(focus, &release);
}

}  // namespace jxc::test
