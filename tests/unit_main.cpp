// Entry point of the unit tests: the locale as the program has it (the
// user's, with the C decimal point; see app/main.cpp), so that a run under
// any LANG sees what the program sees.
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
