// What a test needs of its process's environment, set by the test itself and
// put back when it ends: a time zone, a locale, a variable.  And what a machine may
// lack (the real test data, a decimal-comma locale): a developer's run
// skips such a test, CI (the CI variable set) fails it.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <strings.h>

namespace testsupport {

inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "0") != 0 && strcasecmp(ci, "false") != 0;
}

// Skips the test on a developer's machine, fails it in CI.
#define QUILL_SKIP_UNLESS_CI(message)                             \
    do {                                                          \
        if (::testsupport::InCi())                                \
            FAIL() << "missing in CI, not skipped: " << (message); \
        GTEST_SKIP() << (message);                                \
    } while (0)

// TZ set to `zone` for the object's life.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> old_;
};

// One locale category set to the first of `names` that the machine has,
// for the object's life; ok() tells whether one was found.
class ScopedLocale {
public:
    template <size_t N>
    ScopedLocale(int category, const char* const (&names)[N]) : category_(category) {
        const char* old = std::setlocale(category, nullptr);
        old_ = old ? old : "C";
        for (const char* name : names)
            if (std::setlocale(category, name)) {
                ok_ = true;
                break;
            }
    }
    ~ScopedLocale() { std::setlocale(category_, old_.c_str()); }
    bool ok() const { return ok_; }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    int category_;
    std::string old_;
    bool ok_ = false;
};

// An environment variable set to `value` (removed, for null) for the
// object's life; programs the test starts inherit it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Locales with a decimal comma and names that are not English: setup.sh
// generates the first.
inline constexpr const char* kDecimalCommaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8"};

}  // namespace testsupport
