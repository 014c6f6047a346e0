// The creation table of the tool windows: order, error boxes, and the
// messaging window's second name.
#include "app/tool_windows.h"

#include "common/display_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each fake below appends a label here, so a test can read back the exact order of allocate and
// create calls; SetUp clears it before every test.
std::vector<std::string> g_steps;
// Filled only inside CreateAtis, so it records what g_pdlgMessages held at the moment the ATIS row
// was created, not after the whole run.
CTransmissionDlg* g_messagesWhenAtisCreated = nullptr;

bool AllocateOk() {
    g_steps.push_back("allocate");
    return true;
}
// The failing fakes return false so that CreateToolWindowsFrom takes its error path for that row.
bool AllocateFails() {
    g_steps.push_back("allocate fails");
    return false;
}
bool CreateOk(QWidget*) {
    g_steps.push_back("create");
    return true;
}
bool CreateFails(QWidget*) {
    g_steps.push_back("create fails");
    return false;
}
bool CreateAtis(QWidget*) {
    // Reading the global here, during the create call, is what lets the messaging test check the
    // order of steps.
    g_messagesWhenAtisCreated = g_pdlgMessages;
    g_steps.push_back("create atis");
    return true;
}

// The program's own row of a window, with its functions replaced: the box
// texts checked below are the real table's.
ToolWindowRow Faked(ToolWindow window, bool (*allocate)(), bool (*create)(QWidget*)) {
    // The row is copied by value from the real table by the window's index, so resourceName and
    // both error suffixes stay real; widget and destroy are cleared so the row points at no real
    // window.
    ToolWindowRow row = ToolWindowTable()[static_cast<int>(window)];
    row.allocate = allocate;
    row.create = create;
    row.widget = nullptr;
    row.destroy = nullptr;
    return row;
}

class ToolWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_steps.clear();
        g_messagesWhenAtisCreated = nullptr;
        g_pdlgMessages = nullptr;
        g_pdlgTransmission = nullptr;
        // Every message box is answered OK at once and recorded as "title|text", so a test can
        // compare the boxes shown without any user.
        SetMessageBoxHandler([this](MessageBoxIcon, const std::string& title, const std::string& text) {
            boxes_.push_back(title + "|" + text);
            return kMessageBoxOk;
        });
    }
    void TearDown() override {
        // An empty handler is put back and the window globals are reset, so a pointer set by one
        // test does not reach the next.
        SetMessageBoxHandler({});
        g_pdlgMessages = nullptr;
        g_pdlgTransmission = nullptr;
    }
    std::vector<std::string> boxes_;
};

TEST_F(ToolWindowsTest, TheTableNamesThe22WindowsInCreationOrder) {
    const ToolWindowRow* table = ToolWindowTable();
    const char* const names[kToolWindowCount] = {
        "IDD_MAIN_VIEW_DLG",    "IDD_SECOND_VIEW_DLG",  "IDD_MAIN_SETUPGRAPH",     "IDD_SETUP_BEHAVIOUR",
        "IDD_DESCENT_VIEW_DLG", "IDD_DESCENT_VIEW_DLG", "IDD_POPUP_LIST_DLG",      "IDD_METAR_DLG",
        "IDD_METARS_DLG",       "IDD_HELP_DLG",         "IDD_SETUP_NETWORKING",    "IDD_SEARCH",
        "IDD_SHOWHIDE_CATEGORIES", "IDD_FLIGHT_PLAN",   "IDD_CONTROLS_DLG",        "IDD_PILOTS_DLG",
        "IDD_ATC_DLG",          "IDD_FLIGHT_STRIP_DLG", "IDD_MAIN_SETUP_DLG",      "IDD_TRANSMISSION_DLG",
        "IDD_SETUP_ATIS_WEATHER", "IDD_CLOCK",
    };
    for (int i = 0; i < kToolWindowCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<int>(table[i].window), i);
        EXPECT_STREQ(table[i].resourceName, names[i]);
        // Only the second descent view gets the ".1" suffixes; it shares its resource name with
        // the row before it, so the suffix tells the two apart, e.g. "IDD_DESCENT_VIEW_DLG:1.1".
        const bool second = table[i].window == ToolWindow::DescentView2;
        EXPECT_STREQ(table[i].allocateError, second ? ":1.1" : ":1.0");
        EXPECT_STREQ(table[i].createError, second ? ":2.1" : ":2.0");
    }
}

TEST_F(ToolWindowsTest, AnAllocationFailureStopsBeforeAnyWindowIsCreated) {
    const ToolWindowRow rows[] = {
        Faked(ToolWindow::MainView, AllocateOk, CreateOk),
        Faked(ToolWindow::DescentView2, AllocateFails, CreateOk),
        Faked(ToolWindow::Clock, AllocateOk, CreateOk),
    };
    // Here MainView is allocated, DescentView2 fails, and Clock is never allocated and nothing is
    // created; the box text is the resource name followed by the row's allocateError.
    EXPECT_FALSE(CreateToolWindowsFrom(rows, 3, nullptr));
    EXPECT_EQ(boxes_, std::vector<std::string>{"Error|IDD_DESCENT_VIEW_DLG:1.1"});
    EXPECT_EQ(g_steps, (std::vector<std::string>{"allocate", "allocate fails"}));
}

TEST_F(ToolWindowsTest, ACreationFailureKeepsTheWindowsMadeSoFar) {
    const ToolWindowRow rows[] = {
        Faked(ToolWindow::MainView, AllocateOk, CreateOk),
        Faked(ToolWindow::Help, AllocateOk, CreateFails),
        Faked(ToolWindow::Clock, AllocateOk, CreateOk),
    };
    // All three rows are allocated before the first create runs; Help's create then fails with
    // ":2.0", and Clock's create is never called.
    EXPECT_FALSE(CreateToolWindowsFrom(rows, 3, nullptr));
    EXPECT_EQ(boxes_, std::vector<std::string>{"Error|IDD_HELP_DLG:2.0"});
    EXPECT_EQ(g_steps,
              (std::vector<std::string>{"allocate", "allocate", "allocate", "create", "create fails"}));
}

TEST_F(ToolWindowsTest, TheMessagingWindowGetsItsSecondNameBeforeTheAtisWindowIsCreated) {
    int stand_in = 0;
    const ToolWindowRow rows[] = {
        Faked(ToolWindow::Transmission, AllocateOk, CreateOk),
        Faked(ToolWindow::AtisWeather, AllocateOk, CreateAtis),
    };
    // The address of a local int gives a distinct non-null pointer; the fakes only compare it and
    // never use it as a dialog.
    g_pdlgTransmission = reinterpret_cast<CTransmissionDlg*>(&stand_in);
    EXPECT_TRUE(CreateToolWindowsFrom(rows, 2, nullptr));
    EXPECT_TRUE(boxes_.empty());
    // Equal pointers show that g_pdlgMessages was set to the transmission window before the ATIS
    // row's create function ran.
    EXPECT_EQ(g_messagesWhenAtisCreated, g_pdlgTransmission);
}

TEST_F(ToolWindowsTest, MissingWindowsAreNeitherShownNorVisible) {
    // After this call Help has no widget, and toggling, querying visibility or showing a window
    // that has no widget all return false.
    EXPECT_TRUE(CreateToolWindows(nullptr));
    EXPECT_EQ(ToolWindowWidget(ToolWindow::Help), nullptr);
    EXPECT_FALSE(ToggleToolWindow(ToolWindow::Help));
    EXPECT_FALSE(IsToolWindowVisible(ToolWindow::MainView));
    EXPECT_FALSE(ShowToolWindow(ToolWindow::MainSetup, true));
}

}  // namespace
