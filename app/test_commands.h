// Commands for the whole-program tests: they open a window without a click
// on the palette, or do what a pilots-list row's menu does.  Off unless
// QUILL_TEST_COMMANDS names a file: the lines appended to that file are then
// read four times a second and run in order:
//   show <resource name>   shows that tool window ("show IDD_TRANSMISSION_DLG")
//   edit-fp <callsign>     the pilots list's "Edit FP to check / amend"
// Unknown lines are ignored.  UI thread.
#pragma once

class QObject;

// Starts reading the file (when the variable is set); the reader lives as a
// child of `owner`.
void StartTestCommands(QObject* owner);

// Runs one command line; false when it is not one of the above.
bool RunTestCommand(const char* line);
