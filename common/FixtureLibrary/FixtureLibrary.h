#pragma once
// The fixture library (read from the folders the preferences name).
class wxWindow;
class tbFixtureLibrary;
extern tbFixtureLibrary* g_FixtureLibrary;

class tbFixtureLibrary
{
public:
    explicit tbFixtureLibrary(wxWindow* owner) { (void)owner; }
    // Reads the standard and custom libraries again.
    void Reload() {}
};
