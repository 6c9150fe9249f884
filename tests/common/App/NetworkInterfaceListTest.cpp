/*
 * Tests how the interface list turns the interfaces the fixture reports into labels, addresses and
 * broadcast lists, and how the lower-level interface and broadcast helpers behave. Each test sets
 * `interfaces`, and sometimes `interfacesReadable`, then calls `Scan`, `BroadcastsFor` or
 * `GetLocalInterfaces` and checks what comes back. Loopback, multicast and down interfaces are
 * left out. `Scan` reports whether addresses or netmasks changed. The last test checks from a
 * second thread that `tbBroadcastAddressList` never hands out a half-replaced list.
 */
#include "common/App/NetworkInterfaceList.h"
#include "common/Socket/LocalInterfaces.h"
#include "tests/common/PreferencesFixture.h"

#include <atomic>
#include <thread>

using tbtest::Iface;

namespace
{
// Builds an expected list in the given order, because wxArrayString equality compares element by
// element, so order matters.
wxArrayString Texts(std::initializer_list<const char*> texts)
{
    wxArrayString a;
    for (const char* t : texts)
        a.Add(wxString::FromUTF8(t));
    return a;
}

// The fixture's `interfaces` and `interfacesReadable` are what `Scan` and `GetLocalInterfaces`
// read in these tests.
class NetworkInterfaceListTest : public tbtest::PreferencesTest
{
};
} // namespace

TEST_F(NetworkInterfaceListTest, OneInterfaceGivesItsLabelAndBroadcasts)
{
    interfaces = {Iface("lo", "127.0.0.1", "255.0.0.0"), Iface("en0", "192.168.1.10", "255.255.255.0")};
    tbNetworkInterfaceList list;
    EXPECT_TRUE(list.Scan());
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.m_InterfaceLabels[0], wxString(wxT("en0 (IP: 192.168.1.10, Broadcast Addr.: 192.168.1.255)")));
    EXPECT_EQ(list.m_InterfaceAddresses[0], 0xC0A8010Au);
    EXPECT_EQ(list.m_InterfaceNetmasks[0], 0xFFFFFF00u);
    EXPECT_EQ(list.m_InterfaceBroadcasts[0], 0xC0A801FFu);
    EXPECT_EQ(list.BroadcastsFor(wxT("All")), Texts({"192.168.1.255", "2.255.255.255", "255.255.255.255"}));
    EXPECT_EQ(list.BroadcastsFor(wxT("en0")), Texts({"192.168.1.255"}));
}

// The cases show that a broadcast shared by two interfaces appears once, and that the two fixed
// addresses are added only where missing and keep their place otherwise. A choice with no matching
// interface, or no interfaces at all, leaves just the two fixed addresses.
TEST_F(NetworkInterfaceListTest, BroadcastListCases)
{
    struct Case
    {
        const char* name;
        std::vector<tbSystemInterface> system;
        const char* choice;
        wxArrayString expected;
    } cases[] = {
        {"same subnet once",
         {Iface("en0", "10.0.0.2", "255.255.255.0"), Iface("en1", "10.0.0.3", "255.255.255.0")},
         "All",
         Texts({"10.0.0.255", "2.255.255.255", "255.255.255.255"})},
        {"2.x already there",
         {Iface("en0", "2.0.0.5", "255.0.0.0"), Iface("en1", "192.168.0.1", "255.255.0.0")},
         "All",
         Texts({"2.255.255.255", "192.168.255.255", "255.255.255.255"})},
        {"second interface alone",
         {Iface("en0", "10.0.0.2", "255.0.0.0"), Iface("en1", "192.168.2.7", "255.255.255.0")},
         "en1",
         Texts({"192.168.2.255"})},
        {"chosen interface gone", {Iface("en0", "10.0.0.2", "255.0.0.0")}, "en1", Texts({"2.255.255.255", "255.255.255.255"})},
        {"no interface at all", {}, "All", Texts({"2.255.255.255", "255.255.255.255"})},
        {"loopback alias, multicast and down interfaces left out",
         {Iface("lo:1", "127.0.0.2", "255.0.0.0"), Iface("mc", "224.0.0.1", "255.255.255.0"),
          Iface("down", "10.1.1.1", "255.255.255.0", false), Iface("en3", "172.16.0.9", "255.255.0.0")},
         "All",
         Texts({"172.16.255.255", "2.255.255.255", "255.255.255.255"})},
    };
    for (const Case& c : cases)
    {
        interfaces = c.system;
        // A new list for each case, so nothing from an earlier scan carries over.
        tbNetworkInterfaceList list;
        list.Scan();
        EXPECT_EQ(list.BroadcastsFor(wxString::FromUTF8(c.choice)), c.expected) << c.name;
    }
}

TEST_F(NetworkInterfaceListTest, AtMostTenOfTheSystemsOrder)
{
    // The first ten the system lists count, loopback aliases among them.
    interfaces.push_back(Iface("lo:1", "127.0.0.2", "255.0.0.0"));
    // "lo:1" takes one of the ten places, en0 to en8 fill the other nine, and en9 to en11 are
    // never looked at. Dropping the alias then leaves nine.
    for (int i = 0; i < 12; ++i)
        interfaces.push_back(Iface(("en" + std::to_string(i)).c_str(), ("10.0." + std::to_string(i) + ".1").c_str(), "255.255.255.0"));
    tbNetworkInterfaceList list;
    list.Scan();
    ASSERT_EQ(list.GetCount(), 9u);
    EXPECT_EQ(list.m_InterfaceNames[0], wxString(wxT("en0")));
    EXPECT_EQ(list.m_InterfaceNames[8], wxString(wxT("en8")));
}

TEST_F(NetworkInterfaceListTest, ChangeIsReportedOnce)
{
    interfaces = {Iface("en0", "192.168.1.10", "255.255.255.0")};
    tbNetworkInterfaceList list;
    // The first scan after construction reports a change; the same data scanned again does not.
    EXPECT_TRUE(list.Scan());
    EXPECT_FALSE(list.Scan());

    interfaces = {Iface("en0", "192.168.1.10", "255.255.0.0")};
    EXPECT_TRUE(list.Scan());
    EXPECT_FALSE(list.Scan());

    // Another name alone is no change of addresses.
    interfaces = {Iface("eth0", "192.168.1.10", "255.255.0.0")};
    // The scan returns false, yet the stored names are still refreshed to the new one.
    EXPECT_FALSE(list.Scan());
    EXPECT_EQ(list.m_InterfaceNames[0], wxString(wxT("eth0")));

    // An unreadable list counts as no interfaces, and going from one interface to none is a
    // change.
    interfacesReadable = false;
    EXPECT_TRUE(list.Scan());
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(NetworkInterfaceListTest, GetLocalInterfacesZeroesAndFillsInSystemOrder)
{
    interfaces = {Iface("lo", "127.0.0.1", "255.0.0.0"), Iface("en0", "10.0.0.1", "255.0.0.0"),
                  Iface("down", "10.9.9.9", "255.0.0.0", false), Iface("en1", "10.0.0.2", "255.0.0.0"),
                  Iface("en2", "10.0.0.3", "255.0.0.0")};
    // The 7s mark which entries the call writes.
    uint32_t addresses[3] = {7, 7, 7};
    uint32_t netmasks[3] = {7, 7, 7};
    // Loopback and down interfaces are skipped; the rest fill at most the given count, in system
    // order, with netmasks alongside.
    const wxArrayString names = GetLocalInterfaces(addresses, 2, netmasks);
    EXPECT_EQ(names, Texts({"en0", "en1"}));
    EXPECT_EQ(addresses[0], interfaces[1].address);
    EXPECT_EQ(addresses[1], interfaces[3].address);
    EXPECT_EQ(addresses[2], 7u); // only max entries are touched
    EXPECT_EQ(netmasks[1], interfaces[3].netmask);

    interfacesReadable = false;
    // Netmasks may be null. When the list cannot be read, the result is empty and the first
    // address is set to 0.
    EXPECT_TRUE(GetLocalInterfaces(addresses, 2, nullptr).empty());
    EXPECT_EQ(addresses[0], 0u);
    // The highest byte becomes the first octet.
    EXPECT_EQ(FormatIPv4(0x0A000001u), wxString(wxT("10.0.0.1")));
}

TEST(BroadcastAddressList, ReplaceReportsChangesAndReadersNeverSeeAHalfList)
{
    tbBroadcastAddressList list;
    const wxArrayString one = Texts({"10.0.0.255"});
    const wxArrayString three = Texts({"192.168.1.255", "2.255.255.255", "255.255.255.255"});
    // `Replace` returns true only when the content differs from what is held.
    EXPECT_TRUE(list.Replace(three));
    EXPECT_FALSE(list.Replace(three));
    EXPECT_TRUE(list.Contains(wxT("2.255.255.255")));
    // Matches are whole strings, not prefixes.
    EXPECT_FALSE(list.Contains(wxT("2.255.255.25")));

    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader(
        [&]
        {
            while (!stop)
            {
                const wxArrayString seen = list.Get();
                if (seen != one && seen != three)
                    ++bad;
            }
        });
    // Alternating makes every call a real replace, so the reader keeps racing an actual swap and
    // must only ever see one whole list or the other.
    for (int i = 0; i < 20000; ++i)
        list.Replace(i % 2 ? one : three);
    stop = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
}
