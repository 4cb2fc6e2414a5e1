#pragma once
// Keys as a keyboard or a barcode scanner sends them: each to whatever has the focus at that
// moment, offered to the shortcuts first, stamped with the time it was typed. The automation
// driver and the tests type through here, so that their keys meet the scan router as a device's
// do: a person's at a person's pace, a scanner's at a scanner's.

#include <QString>
#include <Qt>

namespace jxc::keystrokes {

// Milliseconds between two keys: a person's typing and a keyboard-wedge scanner's.
inline constexpr int kPersonGap = 150;
inline constexpr int kScannerGap = 4;

// One key (press and release) to the focus, gapMs after the key before; false when no window
// takes keys.
bool send(int key, Qt::KeyboardModifiers modifiers, const QString& text, int gapMs = kPersonGap);
// Each character of the text ("\n" is Enter), gapMs apart; false when no window takes keys.
bool type(const QString& text, int gapMs = kPersonGap);
// The key code a keyboard sends with a typed character (letters, digits, a few signs); other
// characters (Chinese) arrive as text.
int keyCodeOf(QChar c);
// Waits until the keys typed at a person's pace have landed where they were typed.
void settle();

}  // namespace jxc::keystrokes
