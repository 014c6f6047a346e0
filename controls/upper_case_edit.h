// Edit boxes that hold upper-case text only: every letter typed or pasted
// is turned to upper case as it comes in, and the caret stays where it was.
#pragma once

class QLineEdit;
class QPlainTextEdit;

void KeepUpperCase(QLineEdit* edit);
void KeepUpperCase(QPlainTextEdit* edit);
