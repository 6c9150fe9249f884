// Child names that the properties of one kind share: each change reaches
// only the property changed, a handed-out array stays the property's own,
// and the names outlive whichever holder ends first.
#include "Library/Canvas/CanvasPositionProperty.h"
#include "Library/PropertyGridBaseClasses/MultiProperty.h"
#include "Library/PropertyGridBaseClasses/SharedStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
wxArrayString Texts(std::initializer_list<const wxChar*> texts)
{
    wxArrayString a;
    for (const wxChar* t : texts)
        a.Add(t);
    return a;
}

// A kind that gives each of its properties the one array it keeps, as the
// ports do, and gives it again when made again.
class Kept : public pqMultiProperty
{
public:
    Kept() { Make(wxT("Kept")); }
    void Make(const wxString& label)
    {
        Init(nullptr, label);
        if (m_ChildNames != Names())
            m_ChildNames = Names();
    }
    static const pqSharedStrings& Names()
    {
        static const pqSharedStrings* const names = pqSharedStrings::NewKept({"Mode", "Universe", "Alias"});
        return *names;
    }
    // The names as a kind that builds them one by one has them.
    void BuildOneByOne()
    {
        m_ChildNames.Clear();
        m_ChildNames.Add(wxT("One"));
        m_ChildNames.Add(wxT("Two"));
    }

    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return wxString(); }
    int Compare(const pqProperty*) const override { return 0; }
    wxVariant GetValueAsVariant() const override { return wxVariant(); }
};
}  // namespace

TEST(SharedChildNames, EachChangeReachesOnlyThePropertyChanged)
{
    const wxArrayString kept = Texts({wxT("Mode"), wxT("Universe"), wxT("Alias")});
    struct Case
    {
        const char* what;
        std::function<void(Kept&)> change;
        wxArrayString after;
        bool sharesAfter;  // still holds the kind's array
    };
    const std::vector<Case> cases = {
        {"child renamed", [](Kept& p) { p.SetChildName(1, wxT("Net")); },
         Texts({wxT("Mode"), wxT("Net"), wxT("Alias")}), false},
        {"rename past the end", [](Kept& p) { p.SetChildName(3, wxT("Net")); }, kept, true},
        {"child added in place", [](Kept& p) { p.GetChildNamesRef().Add(wxT("Extra")); },
         Texts({wxT("Mode"), wxT("Universe"), wxT("Alias"), wxT("Extra")}), false},
        {"child relabelled in place", [](Kept& p) { p.GetChildNamesRef()[0] = wxT("Kind"); },
         Texts({wxT("Kind"), wxT("Universe"), wxT("Alias")}), false},
        {"names built one by one", [](Kept& p) { p.BuildOneByOne(); }, Texts({wxT("One"), wxT("Two")}), false},
        {"made again", [](Kept& p) { p.Make(wxT("Again")); }, kept, true},
        {"handed out, then made again",
         [](Kept& p) {
             wxArrayString& names = p.GetChildNamesRef();
             names[2] = wxT("Changed");
             p.Make(wxT("Again"));
             // The array handed out is still the property's: it reads the
             // names made again and changes only this property.
             EXPECT_EQ(&names, &p.GetChildNamesRef());
             names.Add(wxT("Later"));
         },
         Texts({wxT("Mode"), wxT("Universe"), wxT("Alias"), wxT("Later")}), false},
    };
    for (const Case& c : cases)
    {
        for (bool deleteChanged : {false, true})
        {
            auto a = std::make_unique<Kept>();
            auto b = std::make_unique<Kept>();
            ASSERT_TRUE(a->GetSharedChildNames().SharesWith(b->GetSharedChildNames())) << c.what;
            c.change(*a);
            EXPECT_EQ(a->GetChildNames(), c.after) << c.what;
            EXPECT_EQ(a->GetChildrenCount(), (int)c.after.GetCount()) << c.what;
            EXPECT_EQ(a->GetSharedChildNames().SharesWith(Kept::Names()), c.sharesAfter) << c.what;
            if (c.after.GetCount() > 1)
                EXPECT_TRUE(a->HasChildName(a->GetName() + wxT(".") + c.after[1])) << c.what;
            EXPECT_EQ(b->GetChildNames(), kept) << c.what;
            EXPECT_TRUE(b->GetSharedChildNames().SharesWith(Kept::Names())) << c.what;
            (deleteChanged ? a : b).reset();
            Kept& left = deleteChanged ? *b : *a;
            EXPECT_EQ(left.GetChildNames(), deleteChanged ? kept : c.after) << c.what;
            // A property made after either ended (ASan) shares the kind's names.
            Kept later;
            EXPECT_EQ(later.GetChildNames(), kept) << c.what;
            EXPECT_TRUE(later.GetSharedChildNames().SharesWith(Kept::Names())) << c.what;
        }
    }
    EXPECT_EQ(Kept::Names().Get(), kept);
}

TEST(SharedChildNames, AHandedOutArrayIsNeverShared)
{
    pqSharedStrings a(Texts({wxT("x"), wxT("y")}));
    wxArrayString& own = a.Own();
    pqSharedStrings copy(a);
    pqSharedStrings assigned;
    assigned = a;
    EXPECT_FALSE(copy.SharesWith(a));
    EXPECT_FALSE(assigned.SharesWith(a));
    own[0] = wxT("changed");
    EXPECT_EQ(copy.Get(), Texts({wxT("x"), wxT("y")}));
    EXPECT_EQ(assigned.Get(), Texts({wxT("x"), wxT("y")}));
    EXPECT_EQ(a[0], wxT("changed"));
    // Assigned, cleared or emptied, it keeps its array and the reference.
    a = copy;
    EXPECT_EQ(&own, &a.Own());
    EXPECT_EQ(own, Texts({wxT("x"), wxT("y")}));
    EXPECT_FALSE(a.SharesWith(copy));
    a.Clear();
    EXPECT_TRUE(own.IsEmpty());
    a = wxArrayString();
    EXPECT_EQ(&own, &a.Own());
    a.Add(wxT("z"));
    EXPECT_EQ(own, Texts({wxT("z")}));
    // A plain copy shares until either changes.
    pqSharedStrings b(copy);
    EXPECT_TRUE(b.SharesWith(copy));
    b.Set(1, b[0]);
    EXPECT_EQ(b.Get(), Texts({wxT("x"), wxT("x")}));
    EXPECT_EQ(copy.Get(), Texts({wxT("x"), wxT("y")}));
    b = copy;
    EXPECT_TRUE(b.SharesWith(copy));
    b = b.Get();  // its own texts: nothing to do
    EXPECT_TRUE(b.SharesWith(copy));
    b.Alloc(8);
    EXPECT_FALSE(b.SharesWith(copy));
    EXPECT_EQ(b, copy);
}

TEST(SharedChildNames, PositionsShareTheirCoordinateNames)
{
    pqCanvasPositionProperty a, b, c;
    a.Init(nullptr, wxT("Position"), false, 0);
    b.Init(nullptr, wxT("Position"), false, 0);
    c.Init(nullptr, wxT("Size"), true, 0);
    EXPECT_TRUE(a.GetSharedChildNames().SharesWith(b.GetSharedChildNames()));
    EXPECT_FALSE(a.GetSharedChildNames().SharesWith(c.GetSharedChildNames()));
    EXPECT_EQ(c.GetChildNames(), Texts({wxT("x"), wxT("y"), wxT("z")}));
    a.SetChildName(0, wxT("left"));
    EXPECT_EQ(a.GetValueAsString(), wxT("left=0.00, y=0.00"));
    EXPECT_EQ(b.GetValueAsString(), wxT("x=0.00, y=0.00"));
}

TEST(SharedChildNames, PropertiesMadeAndChangedOnTwoThreads)
{
    // Copies of the kind's array counted and let go on two threads at once;
    // each property keeps its own names.
    std::atomic<int> wrong{0};
    auto work = [&wrong](const wxChar* mine) {
        for (int i = 0; i < 300; ++i)
        {
            std::vector<std::unique_ptr<Kept>> made;
            for (int k = 0; k < 4; ++k)
                made.push_back(std::make_unique<Kept>());
            made[1]->SetChildName(0, mine);
            made[2]->GetChildNamesRef().Add(mine);
            pqCanvasPositionProperty position;
            position.Init(nullptr, wxT("Position"), i % 2 == 0, 0);
            if (made[0]->GetChildNames() != Kept::Names().Get() || made[1]->GetSharedChildNames()[0] != mine ||
                made[2]->GetSharedChildNames().Last() != mine || made[3]->GetChildrenCount() != 3 ||
                position.GetSharedChildNames()[1] != wxT("y"))
                ++wrong;
        }
    };
    std::thread other(work, wxT("other"));
    work(wxT("main"));
    other.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(Kept::Names().Get(), Texts({wxT("Mode"), wxT("Universe"), wxT("Alias")}));
}
