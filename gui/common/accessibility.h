// What screen readers get where Qt's own accessible interfaces fall short: on Linux a combo
// box is named after its current text ("RED", "80 m") rather than its accessible name, and a
// label that counts (the detail setting) has no value to read.
#pragma once

#include <QString>

class QLabel;

namespace quiltera {

// Makes combo boxes that have an accessible name report it as their name (their text is their
// value, as before), and counters report their number. Once per program; later calls do
// nothing. The windows call it as they are built.
void InstallAccessibleNames();

// A caption as read out: without the "&" that marks its mnemonic ("&&" stands for one "&").
QString WithoutMnemonic(const QString& caption);

// Makes `label` a counter for screen readers: named by its accessible name, its number the
// value. Call while the window is built, before a screen reader has seen the label.
void MarkAsCounter(QLabel& label);
// Shows `text` in a counter and tells screen readers that its value changed.
void SetCounterText(QLabel& label, const QString& text);

}  // namespace quiltera
