#pragma once
// Shared set-up of the preference tests: a configuration file and a user
// data folder in a fresh temporary folder, memory-only secrets and an
// injected interface list, so no test touches the user's real settings,
// keyring or network.

#include "common/Platform/NetworkInterfaces.h"
#include "common/Platform/ResourceLocator.h"
#include "common/Platform/SecretStore.h"
#include "common/App/Preferences.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <arpa/inet.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tbtest
{

// A configuration that records every key written, with its kind: 'l' long,
// 'b' bool, 's' text.
class RecordingConfig : public wxFileConfig
{
public:
    explicit RecordingConfig(const wxString& file)
        : wxFileConfig(wxT("Tembrav4"), wxEmptyString, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE)
    {
    }
    std::vector<std::pair<std::string, char>> writes;

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override
    {
        Note(key, 's');
        ++m_Depth;
        const bool ok = wxFileConfig::DoWriteString(key, value);
        --m_Depth;
        return ok;
    }
    bool DoWriteLong(const wxString& key, long value) override
    {
        Note(key, 'l');
        ++m_Depth;
        const bool ok = wxFileConfig::DoWriteLong(key, value);
        --m_Depth;
        return ok;
    }
    bool DoWriteBool(const wxString& key, bool value) override
    {
        Note(key, 'b');
        ++m_Depth;
        const bool ok = wxFileConfig::DoWriteBool(key, value);
        --m_Depth;
        return ok;
    }

private:
    void Note(const wxString& key, char kind)
    {
        if (m_Depth == 0)
            writes.emplace_back(key.utf8_string(), kind);
    }
    int m_Depth = 0;
};

// An interface as a test describes it: dotted address and netmask.
inline tbSystemInterface Iface(const char* name, const char* address, const char* netmask, bool up = true)
{
    tbSystemInterface i;
    i.name = wxString::FromUTF8(name);
    i.up = up;
    inet_pton(AF_INET, address, &i.address);
    inet_pton(AF_INET, netmask, &i.netmask);
    return i;
}

class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tbResourceLocator::SetUserDataDir(m_Dir.File(wxT("data")));
        tbSecretStore::SetBackend(nullptr);
        tbPreferences::ResetAll();
        m_PreviousSource = tbSetInterfaceSource(
            [this](std::vector<tbSystemInterface>& out)
            {
                out = interfaces;
                return interfacesReadable;
            });
    }
    void TearDown() override
    {
        tbSetInterfaceSource(m_PreviousSource);
        tbResourceLocator::SetUserDataDir(wxString());
        tbPreferences::ResetAll();
    }

    wxString ConfigPath() const { return m_Dir.File(wxT("Tembrav4.ini")); }
    std::unique_ptr<RecordingConfig> MakeConfig(const std::string& contents = std::string())
    {
        if (!contents.empty())
            WriteFile(ConfigPath(), contents);
        return std::make_unique<RecordingConfig>(ConfigPath());
    }
    std::string FlushAndRead(wxFileConfig& config)
    {
        config.Flush();
        return ReadFile(ConfigPath());
    }

    TempDir m_Dir;
    std::vector<tbSystemInterface> interfaces;
    bool interfacesReadable = true;

private:
    tbInterfaceSource m_PreviousSource;
};

} // namespace tbtest
