#pragma once
// The XML import run as far as it needs no window: the fixture node found
// from the learned locations, and one import record per fixture element of
// the patch tree, with the working lists of the fixture keys and universe
// names met (matched through the stored aliases where they can be). The
// import dialog derives from it and adds the pick dialogs and the fixtures.
#include "common/ImportFile/AdjustmentFile.h"
#include "common/ImportFile/ImportNames.h"
#include "common/ImportFile/ImportRun.h"
#include "common/ImportFile/XmlPatchTree.h"

#include <wx/arrstr.h>

#include <memory>
#include <vector>

class tbLibFixture;
class tbUniverse;

// One fixture element's values, in role order.
struct tbImportXMLFixture
{
    wxString m_ID;
    wxString m_Manufacturer;
    wxString m_Type;
    wxString m_Mode;
    wxString m_Universe;
    wxString m_Address;
    wxString m_Name;
    wxString m_Location;
    wxString m_Info;

    wxString GetFixtureKey() const { return tbMakeFixtureKey(m_Manufacturer, m_Type, m_Mode); }
};
using tbImportXMLFixtureList = std::vector<std::unique_ptr<tbImportXMLFixture>>;

class tbXmlImportRun : public tbXmlAdjustment
{
public:
    const tbXmlPatchTree& GetPatchTree() const { return m_Tree; }
    tbXmlPatchTree& GetPatchTree() { return m_Tree; }

    bool CollectImportFixtures();
    int GetLocationOffset() const;
    bool IsCommonNode(const wxString& name) const;
    static bool AllLocationsContain(const wxString& name, const wxArrayString& locations);
    static wxArrayString SplitLocation(const wxString& location) { return tbXmlPatchTree::SplitLocation(location); }
    static wxArrayString SplitLocationSkippingEmpty(const wxString& location)
    {
        return tbXmlPatchTree::SplitLocationSkippingEmpty(location);
    }
    wxArrayString MakeLocationsRelative(const wxArrayString& locations) const;
    // Every role's locations as they were learned, before the run made
    // them relative.
    void MakeLocationsAbsolute();
    // Forgets the records and working name lists of an earlier run (its
    // picks may have changed the aliases since).
    void ClearRecords();
    // Reads one record per fixture element, in one walk of the tree.
    void ScanTreeForFixtures(int item, int depth);
    void ReadImportFixture(int item, tbImportXMLFixture& record);
    wxString GetRoleValue(int item, const wxArrayString& locations) const;
    wxString GetValueAt(const wxString& location, int item) const { return m_Tree.GetValueAt(location, item); }
    int FindChildItem(const wxString& step, int parent) const { return m_Tree.FindChildItem(step, parent); }
    tbLibFixture* FindLibraryFixture(const tbImportXMLFixture& record) const;
    tbUniverse* FindShowUniverse(const tbImportXMLFixture& record) const;
    // Universe and address from one text: "2.101" and "2-101" are 2 and
    // 101, a plain number an absolute channel (513: "Universe 2", 1).
    static void SplitUniverseAddress(const wxString& text, wxString& universe, wxString& address);

    wxString m_FixtureNodeName;
    wxString m_FixtureNodePath;
    int m_FixtureNodeDepth = -1;
    wxArrayString m_ImportFixtureNames;
    wxArrayString m_ImportUniverseNames;
    wxArrayString m_MatchedFixtureNames;
    wxArrayString m_MatchedUniverseNames;
    int m_LocationOffset = 0;
    tbImportXMLFixtureList m_ImportFixtures;

protected:
    tbXmlPatchTree m_Tree;
    tbShowUniverseIndex m_ShowUniverses;

private:
    // A working name list entry for a read name: the name itself, or with
    // the matched mark and its stored show name when an alias has it.
    void AddImportName(const wxString& name, const wxArrayString& aliases, wxArrayString& names, wxArrayString& matched,
                       tbFirstIndex& index, tbFirstIndex& aliasIndex);
    // The index of a name in a working list, marked or not; -1 when none.
    static int FindImportName(const wxString& name, const tbFirstIndex& index);

    tbFirstIndex m_ImportFixtureIndex;
    tbFirstIndex m_ImportUniverseIndex;
    tbFirstIndex m_FixtureAliasIndex;
    tbFirstIndex m_UniverseAliasIndex;
    bool m_AliasIndexBuilt = false;
    // The role lists as learned, kept while the run holds them relative.
    std::vector<wxArrayString> m_Learned;
};
