// What the settings windows' tests share: a configuration file of their own
// in a scratch folder (g_szIniPath names it while the object lives), and
// radars that record the messages posted to them.
#pragma once

#include "common/settings.h"
#include "dialogs/setup_support.h"
#include "support/file_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

class ScratchIni {
public:
    ScratchIni() {
        std::string pattern = (std::filesystem::temp_directory_path() / "setup_test_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
        path_ = dir_ + "/Quillantero.ini";
        std::snprintf(saved_, sizeof saved_, "%s", g_szIniPath);
        std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s", path_.c_str());
    }
    ~ScratchIni() {
        std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s", saved_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchIni(const ScratchIni&) = delete;
    ScratchIni& operator=(const ScratchIni&) = delete;

    const char* Path() const { return path_.c_str(); }
    const std::string& Dir() const { return dir_; }
    void Write(const std::string& text) const { testsupport::WriteWholeFile(path_, text); }
    std::string Read() const { return testsupport::ReadWholeFile(path_); }
    // The keys of the file in their order, "Section/Key=Value" each.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        std::string section;
        std::istringstream in(Read());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line[0] == '[')
                section = line.substr(1, line.find(']') - 1);
            else if (line.find('=') != std::string::npos)
                keys.push_back(section + "/" + line);
        }
        return keys;
    }
    // g_szIniPath names a file in a folder that does not exist: no save can
    // succeed (whoever runs the test).
    void MakeUnwritable() const {
        std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s/missing/Quillantero.ini", dir_.c_str());
    }

private:
    std::string dir_;
    std::string path_;
    char saved_[sizeof g_szIniPath] = {};
};

// Radars that exist as told and write down what they are sent:
// "<radar> <message number>" and "<radar> colours <0|1>".
class RecordingRadars : public RadarAccess {
public:
    bool exists[2] = {true, true};
    std::vector<std::string> calls;

    bool Exists(int radar) const override { return exists[radar]; }
    void SetUseSectorFileColors(int radar, int on) override {
        calls.push_back(std::to_string(radar) + " colours " + std::to_string(on));
    }
    void Post(int radar, uint32_t message) override {
        calls.push_back(std::to_string(radar) + " " + std::to_string(message));
    }
};

}  // namespace testsupport
