// Manufacturer-specific PIDs on the RDM page and in their dialog: the rows'
// labels, the dialog's rows per form, the field encoder and decoder, the
// requests that reach a fake Art-Net node, and the row, page and dialog
// letting go of a device or model record that is deleted while they show it.
#include "RdmPageShow.h"

#include "common/Control/ControlPanelManufacturerParameter.h"
#include "common/RDM/ManufacturerPidDialog.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tbtest;

namespace
{
// Renders each byte as two upper-case hex digits with no separator, so {0x01, 0xF4} becomes
// "01F4"; buf holds two digits plus the terminator that snprintf writes, and a zero length gives
// "".
std::string Hex(const uint8_t* data, uint32_t length)
{
    std::string out;
    char buf[4];
    for (uint32_t i = 0; i < length; ++i)
    {
        snprintf(buf, sizeof buf, "%02X", data[i]);
        out += buf;
    }
    return out;
}

// Builds one field of a parameter definition: its data type code, its name, and optional labels
// whose values and names go into two parallel arrays at the same index, so {{4, "Slow"}, {9,
// "Fast"}} puts 4 and "Slow" at index 0.
std::unique_ptr<tbRdmLibManSpecificParameterField> Field(int type, const wxString& name = wxT("Value"),
                                                          std::vector<std::pair<int, wxString>> labels = {})
{
    auto f = std::make_unique<tbRdmLibManSpecificParameterField>();
    f->m_DataType = type;
    f->m_Name = name;
    for (const auto& l : labels)
    {
        f->m_LabelValues.Add(l.first);
        f->m_LabelNames.Add(l.second);
    }
    return f;
}

// Fixture shared by every test below: it adds one listed device and its library record, lets tests
// add PID entries to that record, answers modal windows, and collects the requests the device
// sends to the fake node.
class ManSpecificPid : public RdmPageShow
{
protected:
    void SetUp() override
    {
        RdmPageShow::SetUp();
        // Without a socket the device and record stay null; Drain then returns nothing and tests
        // that use m_Record or m_Device would fail, so the base fixture is relied on to have
        // skipped.
        if (!m_Socket)
            return;
        m_Device = ListedDevice(m_Item, kA);
        // FindOrCreateDevice ties the device to a library record, and m_ManufacturerPids of that
        // record is the list the page and dialog read.
        m_Record = g_RdmLibrary.FindOrCreateDevice(m_Device, 0x4142, 7, 0x0100, 1);
        // Message boxes are counted and answered OK; dialogs end with OK.
        pqSetModalHandler([this](const pqModalRequest& r) {
            if (r.kind == pqModalRequest::MessageBox)
                m_Boxes.push_back(r.message.ToStdString());
            else if (m_DuringDialog)
                m_DuringDialog(r.dialog);
            // Every message box is answered OK and every dialog ends with wxID_OK, after
            // m_DuringDialog has run while the dialog is still modal.
            return r.kind == pqModalRequest::MessageBox ? (int)wxOK : (int)wxID_OK;
        });
    }
    // Appends a PID entry to the record, which owns it through unique_ptr; the returned raw
    // pointer stays valid only while the record keeps the entry. Command class 3 is the default;
    // in DialogRowsPerForm class 2 builds SET rows only and class 3 builds both GET and SET rows.
    tbRdmManufacturerSpecificPid* Entry(uint16_t pid, uint8_t type, uint8_t pdl, uint8_t commandClass = 3,
                                        const tbRdmLibManSpecificParameter* definition = nullptr)
    {
        auto e = std::make_unique<tbRdmManufacturerSpecificPid>();
        e->m_Pid = pid;
        e->m_DataType = type;
        e->m_PdlSize = pdl;
        e->m_CommandClass = commandClass;
        // The full 32-bit range keeps values in these tests from raising the out-of-range warning.
        e->m_MaxValue = 0xFFFFFFFF;
        e->m_MinValue = 0;
        e->m_Definition = definition;
        m_Record->m_ManufacturerPids.push_back(std::move(e));
        return m_Record->m_ManufacturerPids.back().get();
    }
    // The requests the device sends until it is quiet, "CC PID data"; the
    // node answers each with the scripted data of its PID (else none).
    std::vector<std::string> Drain(const std::map<uint16_t, RdmBytes>& answers = {})
    {
        std::vector<std::string> out;
        // Requests are grouped per device UID by DrainRequests; they are flattened here in the
        // order returned, which the equality checks depend on.
        if (m_Device)
            for (auto& [uid, lines] : DrainRequests({m_Device}, answers))
                out.insert(out.end(), lines.begin(), lines.end());
        return out;
    }
    // Scans a fixed range of window ids and lists those the dialog contains, so a test compares
    // the set of rows built rather than their layout.
    static std::vector<int> Ids(wxWindow* dialog)
    {
        std::vector<int> ids;
        for (int id = 5105; id < 7000; ++id)
            if (dialog->FindWindow(id))
                ids.push_back(id);
        return ids;
    }

    // Null when SetUp found no socket or when a test saw the device deleted;
    // PageRowAndDialogLetGoOfDeletedDevicesAndRecords resets it and makes a new one.
    tbRdmDevice* m_Device = nullptr;
    tbRdmLibDevice* m_Record = nullptr;
    // Text of each message box shown since the last clear(); tests clear it before the action they
    // check.
    std::vector<std::string> m_Boxes;
    // Runs inside the modal handler while a dialog is open; null means the dialog is just ended
    // with OK.
    std::function<void(wxDialog*)> m_DuringDialog;
};
}  // namespace

TEST_F(ManSpecificPid, RowLabelsAndDescription)
{
    tbRdmLibManSpecificParameter fan;
    fan.m_Pid = 0x80AB;
    fan.m_Name = wxT("Fan_Speed_Mode");
    // Entries are listed in the order added, and the page builds one row per entry in that order,
    // so row 0 is plain and row 1 is named.
    tbRdmManufacturerSpecificPid* plain = Entry(0x8001, 3, 1);
    tbRdmManufacturerSpecificPid* named = Entry(0x80AB, 3, 1, 3, &fan);
    named->m_Description = wxT("Fan");
    // A row built with no entry shows a dash in place of a PID.
    EXPECT_EQ(tbControlPanelManSpecificParameter().m_Label, wxT("Manufacturer Specific PID: -"));
    m_Page = new tbControlPanelRdmDevice(m_Frame, false);
    m_Page->SetRdmDevice(m_Device);
    ASSERT_EQ(m_Page->m_ParameterRows.size(), 2u);
    EXPECT_EQ(m_Page->m_ParameterRows[0]->m_Record, plain);
    EXPECT_EQ(m_Page->m_ParameterRows[0]->m_Label, wxT("Manufacturer Specific PID: 8001"));
    EXPECT_EQ(m_Page->m_ParameterRows[0]->m_DescriptionText, nullptr);
    // With a definition the label shows its name with underscores as spaces, followed by the PID
    // in hex; without one only the hex PID is shown, and the description text exists only where
    // m_Description was set.
    EXPECT_EQ(m_Page->m_ParameterRows[1]->m_Label, wxT("Manufacturer Specific PID: Fan Speed Mode (80AB)"));
    ASSERT_NE(m_Page->m_ParameterRows[1]->m_DescriptionText, nullptr);
    EXPECT_EQ(m_Page->m_ParameterRows[1]->m_DescriptionText->GetLabel(), wxT("Fan"));
    ASSERT_NE(m_Page->m_ParameterRows[1]->m_GetSetButton, nullptr);
}

TEST_F(ManSpecificPid, DialogClosedOnceAndRepliesReachTheFirstRowOfThePid)
{
    // Two rows of one PID: only the first gets the device's replies.
    Entry(0x8001, 3, 2, 1);
    Entry(0x8001, 3, 2, 1);
    m_Page = new tbControlPanelRdmDevice(m_Frame, false);
    m_Page->SetRdmDevice(m_Device);
    ASSERT_EQ(m_Page->m_ParameterRows.size(), 2u);
    // Reply bytes 20 and 21 carry the PID big-endian (0x80, 0x01 for 0x8001), byte 22 its data
    // length, and the data starts at byte 23.
    uint8_t reply[256] = {};
    reply[20] = 0x80;
    reply[21] = 0x01;
    reply[22] = 2;  // PDL
    reply[23] = 7;
    reply[24] = 9;
    std::vector<std::string> shown;
    // While each dialog is open the reply is delivered through the page, then the second byte
    // field of the dialog is read; with PDL 2 and type 3 (one byte each) that field shows
    // reply[24].
    m_DuringDialog = [&](wxDialog* dialog) {
        m_Page->OnRdmReply(m_Device, reply);
        auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(tbManSpecificPIDDialog::ID_GET_TEXT + 1));
        shown.push_back(field ? field->GetValue().ToStdString() : "none");
    };
    // Row 1 is opened first: it is the second row of PID 0x8001, so the page does not route the
    // reply to it and its field stays empty; row 0 then shows 9.
    for (size_t row : {1u, 0u})
    {
        testing::internal::CaptureStdout();
        wxCommandEvent click(wxEVT_BUTTON, tbControlPanelManSpecificParameter::ID_GET_SET);
        m_Page->m_ParameterRows[row]->OnGetSetButton(click);
        PumpEvents();
        fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        size_t count = 0;
        // Counts every occurrence of the close message in the captured stdout; one per opening
        // shows that the dialog's close path ran once and not again on a later event.
        for (size_t at = out.find("Dialog Closed\n"); at != std::string::npos; at = out.find("Dialog Closed\n", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << row;
        EXPECT_FALSE(m_Page->m_ParameterRows[row]->IsDialogOpen());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"", "9"}));
}

TEST_F(ManSpecificPid, DialogRowsPerForm)
{
    // Each definition selects one form of the dialog: SET fields only, a GET response with no
    // request field, a GET with a BOOL request field, and two SET fields plus a GET response.
    tbRdmLibManSpecificParameter noGetResponse, emptyGetRequest, boolGet, twoSets;
    noGetResponse.m_SetRequest.push_back(Field(3));
    emptyGetRequest.m_GetResponse.push_back(Field(3));
    boolGet.m_GetResponse.push_back(Field(1));
    boolGet.m_GetRequest.push_back(Field(1, wxT("Mode")));
    twoSets.m_SetRequest.push_back(Field(3));
    twoSets.m_SetRequest.push_back(Field(3));
    twoSets.m_GetResponse.push_back(Field(3));
    using T = tbManSpecificPIDDialog;
    struct Case
    {
        const char* name;
        uint16_t pid;
        uint8_t type, pdl, commandClass;
        const tbRdmLibManSpecificParameter* definition;
        std::vector<int> ids;
        std::vector<std::string> sentAtStart;
    };
    // Expected ids are sorted before comparing, so each list only names which rows exist. Without
    // a definition the rows depend on type, PDL and command class: type 3 with PDL 2 builds two
    // byte rows, type 5 with PDL 4 two word rows, and type 0 builds none.
    const Case cases[] = {
        {"SET only", 0x8001, 3, 2, 2, nullptr,
         {T::ID_SEPARATOR, T::ID_SET_TEXT, T::ID_SET_TEXT + 1, T::ID_SET_TYPE, T::ID_SET_TYPE + 1, T::ID_SET,
          T::ID_SET + 1}, {}},
        {"GET/SET words", 0x8002, 5, 4, 3, nullptr,
         {T::ID_SEPARATOR, T::ID_GET_TEXT, T::ID_GET_TEXT + 1, T::ID_SET_TEXT, T::ID_SET_TEXT + 1, T::ID_GET_TYPE,
          T::ID_GET_TYPE + 1, T::ID_SET_TYPE, T::ID_SET_TYPE + 1, T::ID_GET, T::ID_GET + 1, T::ID_SET, T::ID_SET + 1},
         {}},
        {"type 0", 0x8003, 0, 4, 3, nullptr, {}, {}},
        {"type 0x80 first", 0x8004, 0x80, 4, 3, nullptr, {}, {}},
        {"type 0x80 second", 0x8004, 0x80, 4, 3, nullptr,
         {T::ID_SEPARATOR, T::ID_GET_TEXT, T::ID_SET_TEXT, T::ID_GET_TYPE, T::ID_SET_TYPE, T::ID_GET, T::ID_SET}, {}},
        {"no GET response", 0x8005, 3, 1, 3, &noGetResponse, {T::ID_SEPARATOR, T::ID_SET, T::ID_SET_REQUEST}, {}},
        {"empty GET request", 0x8006, 3, 1, 3, &emptyGetRequest,
         {T::ID_SEPARATOR, T::ID_GET, T::ID_RESPONSE_VALUE}, {"20 8006"}},
        {"BOOL GET request", 0x8007, 1, 1, 3, &boolGet,
         {T::ID_SEPARATOR, T::ID_GET, T::ID_RESPONSE_VALUE, T::ID_GET_REQUEST}, {}},
        {"two UINT8 SET fields", 0x8008, 3, 2, 3, &twoSets,
         {T::ID_SEPARATOR, T::ID_GET, T::ID_SET, T::ID_RESPONSE_VALUE, T::ID_SET_REQUEST, T::ID_SET_REQUEST + 1},
         {"20 8008"}},
    };
    tbRdmManufacturerSpecificPid* previous = nullptr;
    for (const Case& c : cases)
    {
        // Consecutive cases with the same PID reuse the entry, so "type 0x80 second" opens a
        // dialog on the entry that "type 0x80 first" already opened one on, and expects rows where
        // the first expected none.
        tbRdmManufacturerSpecificPid* entry =
            previous && previous->m_Pid == c.pid ? previous : Entry(c.pid, c.type, c.pdl, c.commandClass, c.definition);
        previous = entry;
        auto* dialog = new T(m_Frame, wxID_ANY, entry, m_Device);
        std::vector<int> ids = Ids(dialog);
        std::sort(ids.begin(), ids.end());
        std::vector<int> expected = c.ids;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected) << c.name;
        // Only forms whose GET has a response but no request field send a GET as soon as the
        // dialog is built, as "20 PID" with no data; the drain also empties the queue before the
        // next case.
        EXPECT_EQ(Drain(), c.sentAtStart) << c.name;
        dialog->Destroy();
    }
}

TEST_F(ManSpecificPid, DialogRequestsReachTheNode)
{
    tbRdmLibManSpecificParameter emptyGetRequest, boolGet, twoSets;
    emptyGetRequest.m_GetResponse.push_back(Field(3));
    boolGet.m_GetResponse.push_back(Field(1));
    boolGet.m_GetRequest.push_back(Field(1, wxT("Mode")));
    twoSets.m_SetRequest.push_back(Field(3));
    twoSets.m_SetRequest.push_back(Field(3));
    using T = tbManSpecificPIDDialog;
    // Sends the click straight to the dialog's handler, so no modal loop and no m_DuringDialog is
    // involved.
    auto press = [](wxDialog* dialog, int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        dialog->GetEventHandler()->ProcessEvent(click);
    };

    // The draining right after construction throws away the GET this form sends at start, so the
    // press alone must yield exactly one request.
    auto* d = new T(m_Frame, wxID_ANY, Entry(0x8006, 3, 1, 3, &emptyGetRequest), m_Device);
    Drain();
    press(d, T::ID_GET);
    EXPECT_EQ(Drain(), std::vector<std::string>{"20 8006"});
    d->Destroy();

    d = new T(m_Frame, wxID_ANY, Entry(0x8007, 1, 1, 3, &boolGet), m_Device);
    auto* radio = dynamic_cast<wxRadioBox*>(d->FindWindow(T::ID_GET_REQUEST));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->GetString(0), wxT("Disable"));
    EXPECT_EQ(radio->GetString(1), wxT("Enable"));
    // Selecting the second choice of an unlabelled BOOL sends the byte 01 after the PID.
    radio->SetSelection(1);
    press(d, T::ID_GET);
    EXPECT_EQ(Drain(), std::vector<std::string>{"20 8007 01"});
    d->Destroy();

    // Labels name the choices and send their own values: a BOOL's radio
    // and a byte's list.
    tbRdmLibManSpecificParameter labelled;
    labelled.m_GetResponse.push_back(Field(3));
    labelled.m_GetRequest.push_back(Field(1, wxT("Lamp"), {{0, wxT("Dark")}, {1, wxT("Lit")}}));
    labelled.m_SetRequest.push_back(Field(3, wxT("Mode"), {{4, wxT("Slow")}, {9, wxT("Fast")}}));
    d = new T(m_Frame, wxID_ANY, Entry(0x800A, 3, 1, 3, &labelled), m_Device);
    EXPECT_TRUE(Drain().empty());  // a GET with a request field waits for it
    radio = dynamic_cast<wxRadioBox*>(d->FindWindow(T::ID_GET_REQUEST));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->GetString(1), wxT("Lit"));
    radio->SetSelection(1);
    press(d, T::ID_GET);
    EXPECT_EQ(Drain(), std::vector<std::string>{"20 800A 01"});
    auto* combo = dynamic_cast<wxComboBox*>(d->FindWindow(T::ID_SET_REQUEST));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetString(1), wxT("Fast"));
    combo->SetSelection(1);
    press(d, T::ID_SET);
    // The SET sends the chosen label's value 9, not its index 1, and is followed by a GET that
    // repeats the current Lamp choice 01.
    EXPECT_EQ(Drain(), (std::vector<std::string>{"30 800A 09", "20 800A 01"}));
    d->Destroy();

    // Two fields one after another; the SET covers both, then a GET reads back.
    d = new T(m_Frame, wxID_ANY, Entry(0x8008, 3, 2, 3, &twoSets), m_Device);
    // Each SET request field has its own id, counted up from ID_SET_REQUEST; both are UINT8
    // fields, so 5 and 6 become the bytes 05 and 06.
    dynamic_cast<wxTextCtrl*>(d->FindWindow(T::ID_SET_REQUEST))->SetValue(wxT("5"));
    dynamic_cast<wxTextCtrl*>(d->FindWindow(T::ID_SET_REQUEST + 1))->SetValue(wxT("6"));
    press(d, T::ID_SET);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"30 8008 0506", "20 8008"}));
    // 300 does not fit a byte: the message, nothing sent.
    dynamic_cast<wxTextCtrl*>(d->FindWindow(T::ID_SET_REQUEST + 1))->SetValue(wxT("300"));
    m_Boxes.clear();
    press(d, T::ID_SET);
    // A byte field refuses 300 with the message and no request at all, so the first field's valid
    // 5 is not sent alone either.
    EXPECT_EQ(m_Boxes, std::vector<std::string>{"Wrong Data. Data should range from 0 to 255."});
    EXPECT_TRUE(Drain().empty());
    d->Destroy();

    // Without a definition the second word row writes bytes 2-3 and sends
    // up to its end.
    d = new T(m_Frame, wxID_ANY, Entry(0x8009, 5, 4, 3), m_Device);
    // Row 1 of a PDL 4 word PID covers bytes 2 and 3: 258 is 0x0102, bytes 0 and 1 stay zero, and
    // the request runs to the end of that row, giving 00000102.
    dynamic_cast<wxTextCtrl*>(d->FindWindow(T::ID_SET_TEXT + 1))->SetValue(wxT("258"));
    press(d, T::ID_SET + 1);
    EXPECT_EQ(Drain(), std::vector<std::string>{"30 8009 00000102"});
    d->Destroy();
}

TEST_F(ManSpecificPid, EncoderTable)
{
    struct Case
    {
        const char* name;
        uint8_t pdl;
        std::vector<std::pair<const char*, int>> fields;
        bool ok;
        const char* bytes;  // up to the length
    };
    // Each field is a text value and a type code; bytes pack big-endian in order. "mixed sizes": 1
    // as a byte is 01, 258 as a word 0102, -2 as a signed dword FFFFFFFE, seven bytes in all,
    // exactly the PDL; "field past the PDL" needs three bytes where the PDL allows two.
    const Case cases[] = {
        {"PDL 0", 0, {{"1", 3}}, false, ""},
        {"field past the PDL", 2, {{"1", 3}, {"2", 5}}, false, ""},
        {"mixed sizes", 7, {{"1", 3}, {"258", 5}, {"-2", 8}}, true, "010102FFFFFFFE"},
        {"signed byte and word", 3, {{"-128", 4}, {"-1", 6}}, true, "80FFFF"},
        {"unsigned dword max", 4, {{"4294967295", 7}}, true, "FFFFFFFF"},
        {"ASCII", 8, {{"abc", 2}}, true, "616263"},
        {"ASCII cut to the PDL", 2, {{"abc", 2}}, true, "6162"},
        {"BIT", 1, {{"1", 1}}, true, "01"},
        {"BIT wrong", 1, {{"2", 1}}, false, ""},
        {"type 0", 4, {{"9", 0}}, true, ""},
        {"undefined type", 4, {{"9", 9}}, false, ""},
        {"not a number", 4, {{"12a", 3}}, false, ""},
    };
    for (const Case& c : cases)
    {
        tbRdmManufacturerSpecificPid entry;
        entry.m_Pid = 0x8001;
        entry.m_PdlSize = c.pdl;
        entry.m_MaxValue = 0xFFFFFFFF;
        std::vector<std::pair<wxString, int>> fields;
        for (const auto& f : c.fields)
            fields.emplace_back(wxString::FromUTF8(f.first), f.second);
        // Zeroed before each case; only the first length bytes are compared, so bytes past the
        // length do not matter.
        uint8_t buffer[tbRDM_MAX_PDL] = {};
        uint32_t length = 0;
        m_Boxes.clear();
        // Messages raised during encoding land in m_Boxes through the fixture's modal handler.
        const bool ok = tbManSpecificPIDDialog::EncodeFields(entry, fields, buffer, length);
        EXPECT_EQ(ok, c.ok) << c.name;
        // Refusals only: a value outside the device's reported range is
        // still written after a warning.
        size_t refusals = 0;
        for (const std::string& box : m_Boxes)
            refusals += box.find("Out of Range") == std::string::npos ? 1 : 0;
        // A box without "Out of Range" counts as a refusal: a failed case must raise exactly one,
        // and a successful one none.
        EXPECT_EQ(refusals, c.ok ? 0u : 1u) << c.name;
        // Type 0 succeeds with length 0, so its expected text is "".
        if (ok)
            EXPECT_EQ(Hex(buffer, length), c.bytes) << c.name;
    }
}

TEST_F(ManSpecificPid, DecoderTable)
{
    // Field offsets follow the sizes in order: byte at 0, signed word at 1 and 2, BOOL at 3,
    // labelled byte at 4, word at 5 and 6. With data {5, FF, FE, 1, 1, 12, 34}, index 1 reads FFFE
    // as -2 and index 4 reads 0x1234 as 4660.
    tbRdmLibManSpecificParameter mixed;
    mixed.m_GetResponse.push_back(Field(3));
    mixed.m_GetResponse.push_back(Field(6));
    mixed.m_GetResponse.push_back(Field(1));
    mixed.m_GetResponse.push_back(Field(3, wxT("Mode"), {{0, wxT("Off")}, {1, wxT("On")}}));
    mixed.m_GetResponse.push_back(Field(5));
    struct Case
    {
        const char* name;
        uint8_t type, pdl;
        const tbRdmLibManSpecificParameter* definition;
        std::vector<uint8_t> data;
        int index;
        bool shown;
        const char* text;
    };
    // Without a definition, field index times type size gives the offset: "unsigned word" index 1
    // reads bytes 2 and 3 (FF FE, 65534). A field that does not fit the data shows "-", an unknown
    // type "?", and a BIT other than 0 or 1, an unmatched label or a missing index returns false.
    const Case cases[] = {
        {"unsigned byte", 3, 2, nullptr, {0xFF, 0x01}, 0, true, "255"},
        {"signed byte", 4, 2, nullptr, {0xFF, 0x80}, 1, true, "-128"},
        {"unsigned word", 5, 4, nullptr, {0, 0, 0xFF, 0xFE}, 1, true, "65534"},
        {"signed word", 6, 2, nullptr, {0x80, 0x00}, 0, true, "-32768"},
        {"unsigned dword", 7, 4, nullptr, {0x80, 0, 0, 0}, 0, true, "2147483648"},
        {"signed dword", 8, 4, nullptr, {0xFF, 0xFF, 0xFF, 0xFF}, 0, true, "-1"},
        {"field past the reply", 5, 4, nullptr, {0, 1, 2}, 1, true, "-"},
        {"empty reply", 3, 1, nullptr, {}, 0, true, "-"},
        {"bit 1", 1, 1, nullptr, {1}, 0, true, "1"},
        {"bit 2", 1, 1, nullptr, {2}, 0, false, ""},
        {"ASCII printable only", 2, 8, nullptr, {'a', 0x01, 'b', 0x7F}, 0, true, "ab"},
        {"ASCII cut to the PDL", 2, 2, nullptr, {'a', 'b', 'c'}, 0, true, "ab"},
        {"undefined type", 0x80, 4, nullptr, {1, 2, 3, 4}, 0, true, "?"},
        {"definition: byte", 3, 8, &mixed, {5, 0xFF, 0xFE, 1, 1, 0x12, 0x34}, 0, true, "5"},
        {"definition: signed word after a byte", 3, 8, &mixed, {5, 0xFF, 0xFE, 1, 1, 0x12, 0x34}, 1, true, "-2"},
        {"definition: BOOL", 3, 8, &mixed, {5, 0xFF, 0xFE, 1, 1, 0x12, 0x34}, 2, true, "Enabled"},
        {"definition: label", 3, 8, &mixed, {5, 0xFF, 0xFE, 1, 1, 0x12, 0x34}, 3, true, "On"},
        {"definition: label unknown", 3, 8, &mixed, {5, 0xFF, 0xFE, 1, 2, 0x12, 0x34}, 3, false, ""},
        {"definition: word at its offset", 3, 8, &mixed, {5, 0xFF, 0xFE, 1, 1, 0x12, 0x34}, 4, true, "4660"},
        {"definition: word past the reply", 3, 8, &mixed, {5, 0xFF, 0xFE, 1, 1, 0x12}, 4, true, "-"},
        {"definition: no such field", 3, 8, &mixed, {5}, 9, false, ""},
    };
    for (const Case& c : cases)
    {
        tbRdmManufacturerSpecificPid entry;
        entry.m_DataType = c.type;
        entry.m_PdlSize = c.pdl;
        entry.m_Definition = c.definition;
        wxString text;
        // The text is compared only when DecodeField returns true; on false it may hold anything.
        const bool shown = tbManSpecificPIDDialog::DecodeField(entry, c.data.data(), (uint32_t)c.data.size(), c.index, text);
        EXPECT_EQ(shown, c.shown) << c.name;
        if (shown)
            EXPECT_EQ(text.ToStdString(), c.text) << c.name;
    }
}

TEST_F(ManSpecificPid, ReplyOfUndefinedTypeShowsQuestionMarkWithoutBox)
{
    tbRdmManufacturerSpecificPid* entry = Entry(0x8001, 3, 2, 1);
    auto* d = new tbManSpecificPIDDialog(m_Frame, wxID_ANY, entry, m_Device);
    // The type is changed after the dialog built its rows for type 3, so ShowResponse meets a type
    // it has no decoding for.
    entry->m_DataType = 0x90;  // changed by the device meanwhile
    uint8_t reply[256] = {};
    reply[22] = 2;
    m_Boxes.clear();
    // The zeroed reply carries a PDL of 2 and no PID bytes; the first field must then show "?"
    // without raising a message box.
    d->ShowResponse(reply);
    EXPECT_TRUE(m_Boxes.empty());
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(d->FindWindow(tbManSpecificPIDDialog::ID_GET_TEXT))->GetValue(), wxT("?"));
    d->Destroy();
}

// The device or its record deleted: while the page shows them, while the
// dialog is open, and a rebuild of the page with the dialog open.
TEST_F(ManSpecificPid, PageRowAndDialogLetGoOfDeletedDevicesAndRecords)
{
    struct Case
    {
        const char* name;
        std::function<void()> during;  // while the dialog is open (null: none)
        std::function<void()> after;   // with the page showing
    };
    uint8_t reply[256] = {};
    reply[20] = 0x80;
    reply[21] = 0x01;
    reply[22] = 1;
    tbRdmDevice* shown = nullptr;
    // Cases run in order and share the device, item, record and page left by the one before; after
    // a deletion the top of the loop rebuilds whatever is missing.
    const Case cases[] = {
        {"flush while shown", nullptr, [] { tbRdmDevice::RunDiscovery(false, true); }},
        {"show clear while shown", nullptr, [] { g_Pool->Clear(true, true); }},
        {"flush with the dialog open", [] { tbRdmDevice::RunDiscovery(false, true); }, nullptr},
        {"record entries renewed with the dialog open", [&] { shown->m_LibDevice->ClearManufacturerPids(); },
         nullptr},
        {"rebuild with the dialog open", [&] { m_Page->SetRdmDevice(shown); }, nullptr},
        {"page destroyed with the dialog open",
         [&] {
             m_Page->Destroy();
             m_Page = nullptr;
         },
         nullptr},
    };
    for (const Case& c : cases)
    {
        // A case that deleted the device clears m_Device below; a new item is added only when the
        // pool no longer holds the old one.
        if (!m_Device)
        {
            m_Item = g_Pool->Contains(m_Item) ? m_Item : AddItem();
            m_Device = ListedDevice(m_Item, kA);
            m_Record = g_RdmLibrary.FindOrCreateDevice(m_Device, 0x4142, 7, 0x0100, 1);
        }
        // Clearing the record's entries in an earlier case leaves none, and the page must build
        // exactly one row.
        if (m_Record->m_ManufacturerPids.empty())
            Entry(0x8001, 3, 1, 3);
        shown = m_Device;
        const uint64_t shownKey = shown->GetKey();
        if (!m_Page)
            m_Page = new tbControlPanelRdmDevice(m_Frame, false);
        m_Page->SetRdmDevice(shown);
        ASSERT_EQ(m_Page->m_ParameterRows.size(), 1u) << c.name;
        bool ended = false;
        // Runs the deletion while the dialog is modal, then drives every path of the dialog and a
        // page reply, which must not touch the deleted device, record or page.
        m_DuringDialog = [&](wxDialog* dialog) {
            c.during();
            auto* pid = dynamic_cast<tbManSpecificPIDDialog*>(dialog);
            // What the dialog does next touches nothing that went.
            pid->ShowResponse(reply);
            wxCommandEvent get(wxEVT_BUTTON, tbManSpecificPIDDialog::ID_GET);
            pid->GetEventHandler()->ProcessEvent(get);
            wxCommandEvent set(wxEVT_BUTTON, tbManSpecificPIDDialog::ID_SET);
            pid->GetEventHandler()->ProcessEvent(set);
            if (m_Page)
                m_Page->OnRdmReply(shown, reply);
            // CheckValid returning false marks a dialog that has let go of its device; the flush
            // cases require it.
            ended = !pid->CheckValid();
        };
        if (c.during)
        {
            wxCommandEvent click(wxEVT_BUTTON, tbControlPanelManSpecificParameter::ID_GET_SET);
            m_Page->m_ParameterRows[0]->OnGetSetButton(click);
            PumpEvents();
        }
        m_DuringDialog = nullptr;
        if (c.after)
            c.after();
        PumpEvents();
        // The device is looked up again by its key, since the pointer in shown may already be
        // freed.
        const bool deviceGone = !tbRdmDevice::FindByKey(shownKey);
        if (deviceGone)
        {
            m_Device = nullptr;
            m_Item = g_Pool->Contains(m_Item) ? m_Item : nullptr;
            if (m_Page)
            {
                EXPECT_EQ(m_Page->GetRdmDevice(), nullptr) << c.name;
                EXPECT_TRUE(m_Page->m_ParameterRows.empty()) << c.name;
                // The buttons of a page that lost its device do nothing.
                for (int id = 6000; id <= 6016; ++id)
                {
                    wxCommandEvent click(wxEVT_BUTTON, id);
                    m_Page->GetEventHandler()->ProcessEvent(click);
                }
                // A reply naming the deleted device must be ignored by a page that has none; shown
                // is only compared, never read.
                m_Page->OnRdmReply(shown, reply);
            }
        }
        if (c.during && std::string(c.name).find("flush") != std::string::npos)
            EXPECT_TRUE(ended) << c.name;
        // The record is taken from the device again because a case may have cleared or replaced
        // it; with no device left, the next pass makes a new device and record.
        if (!g_RdmLibrary.GetDevices().empty() && m_Device)
            m_Record = m_Device->m_LibDevice;
        else
            m_Record = nullptr;
        if (!m_Record && m_Device)
            m_Record = g_RdmLibrary.FindOrCreateDevice(m_Device, 0x4142, 7, 0x0100, 1);
        // Empties requests the dialog sent during this case so the next one starts with none
        // queued.
        Drain();
    }
}

// A dialog opened before the page rebuilt keeps getting its PID's replies
// from the rebuilt page, and its row goes once the dialog closes, also
// when the page itself went meanwhile.
TEST_F(ManSpecificPid, OpenDialogKeepsItsRepliesAcrossRebuilds)
{
    Entry(0x8001, 3, 1, 1);
    tbRdmDevice* other = ListedDevice(m_Item, kB);
    g_RdmLibrary.FindOrCreateDevice(other, 0x4142, 7, 0x0100, 1);
    struct Case
    {
        const char* name;
        int rebuilds;
        bool destroyPage;
        std::vector<std::string> shown;  // the dialog's field after each reply
    };
    const Case cases[] = {
        {"one rebuild", 1, false, {"1", "2"}},
        {"two rebuilds", 2, false, {"1", "2", "3"}},
        {"rebuild, then the page goes", 1, true, {"1", "2"}},
    };
    for (const Case& c : cases)
    {
        if (!m_Page)
            m_Page = new tbControlPanelRdmDevice(m_Frame, false);
        m_Page->SetRdmDevice(m_Device);
        ASSERT_EQ(m_Page->m_ParameterRows.size(), 1u) << c.name;
        std::vector<std::string> shown;
        // Each delivery increments the data byte, so after one rebuild the field shows 1, then 2;
        // the other device's reply with 99 must leave it as it was.
        uint8_t value = 0;
        m_DuringDialog = [&](wxDialog* dialog) {
            auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(tbManSpecificPIDDialog::ID_GET_TEXT));
            auto reply = [&] {
                uint8_t message[256] = {};
                message[20] = 0x80;
                message[21] = 0x01;
                message[22] = 1;
                message[23] = ++value;
                m_Page->OnRdmReply(m_Device, message);
                shown.push_back(field ? field->GetValue().ToStdString() : "none");
                // Another device's reply for the PID changes nothing.
                message[23] = 99;
                m_Page->OnRdmReply(other, message);
                if (field)
                    EXPECT_EQ(field->GetValue().ToStdString(), shown.back()) << c.name;
            };
            reply();
            for (int i = 0; i < c.rebuilds; ++i)
            {
                m_Page->SetRdmDevice(m_Device);
                // A rebuild moves the row whose dialog is open into m_DetachedRows and gives the
                // page a fresh row with no open dialog, while replies still reach the open dialog.
                EXPECT_EQ(m_Page->m_DetachedRows.size(), 1u) << c.name;
                EXPECT_FALSE(m_Page->m_ParameterRows[0]->IsDialogOpen()) << c.name;
                reply();
            }
            if (c.destroyPage)
            {
                m_Page->Destroy();
                m_Page = nullptr;
            }
        };
        wxCommandEvent click(wxEVT_BUTTON, tbControlPanelManSpecificParameter::ID_GET_SET);
        m_Page->m_ParameterRows[0]->OnGetSetButton(click);
        PumpEvents();
        m_DuringDialog = nullptr;
        EXPECT_EQ(shown, c.shown) << c.name;
        // When the page was destroyed there is nothing left to check or deliver.
        if (m_Page)
        {
            // The closed dialog's row took itself out; replies go on.
            EXPECT_TRUE(m_Page->m_DetachedRows.empty()) << c.name;
            uint8_t message[256] = {};
            message[20] = 0x80;
            message[21] = 0x01;
            m_Page->OnRdmReply(m_Device, message);
        }
    }
}

// Both forms of the dialog on screen, opened from the page's rows, with
// values the fake node answered that came back through the device and the
// page; saved under TEMBRA_SCREENSHOT_DIR (run by hand; skipped otherwise).
TEST_F(ManSpecificPid, DialogFormsOnScreen)
{
    // The screenshots are written to this directory; without the variable the test skips.
    const char* shots = getenv("TEMBRA_SCREENSHOT_DIR");
    if (!shots)
        GTEST_SKIP() << "screenshots on request";
    tbRdmLibManSpecificParameter fan;
    fan.m_Pid = 0x80AB;
    fan.m_Name = wxT("Fan_Speed_Mode");
    fan.m_GetResponse.push_back(Field(3, wxT("Mode"), {{0, wxT("Off")}, {1, wxT("Auto")}, {2, wxT("Full")}}));
    fan.m_GetResponse.push_back(Field(5, wxT("Speed")));
    fan.m_GetRequest.push_back(Field(1, wxT("Boost")));
    fan.m_SetRequest.push_back(Field(3, wxT("Mode"), {{0, wxT("Off")}, {1, wxT("Auto")}, {2, wxT("Full")}}));
    fan.m_SetRequest.push_back(Field(5, wxT("Speed")));
    tbRdmManufacturerSpecificPid* plain = Entry(0x8001, 5, 4, 3);
    plain->m_Description = wxT("Pan Offset");
    plain->m_MaxValue = 1000;
    plain->m_DefaultValue = 500;
    Entry(0x80AB, 3, 3, 3, &fan);
    // What the node answers: two words (500, 100); the mode Auto and the
    // speed 1200.
    const std::map<uint16_t, RdmBytes> answers = {{0x8001, {0x01, 0xF4, 0x00, 0x64}},
                                                  {0x80AB, {0x01, 0x04, 0xB0}}};
    // Both entries have command class 3; the first has no definition, so its rows follow type 5
    // and PDL 4, and the second follows the fan definition.
    m_Page = new tbControlPanelRdmDevice(m_Frame, false);
    m_Page->SetRdmDevice(m_Device);
    ASSERT_EQ(m_Page->m_ParameterRows.size(), 2u);
    // The device's replies reach the page as the control panel hands them on.
    struct Relay : wxEvtHandler
    {
        tbControlPanelRdmDevice* page;
        tbRdmDevice* device;
        // Returns true for every event so nothing else handles it; only replies go on to the page,
        // with the message taken from the event's client data.
        bool ProcessEvent(wxEvent& event) override
        {
            if (event.GetEventType() == tbEVT_RDM_REPLY)
                page->OnRdmReply(device, static_cast<const uint8_t*>(static_cast<wxCommandEvent&>(event).GetClientData()));
            return true;
        }
    } relay;
    relay.page = m_Page;
    relay.device = m_Device;
    // The reference lets the device send its reply events to the relay; it must be removed before
    // the relay leaves scope at the end of the test.
    m_Device->AddReference(&relay);
    for (size_t row : {0u, 1u})
    {
        m_DuringDialog = [&](wxDialog* dialog) {
            dialog->Move(20, 20);
            dialog->Show();
            // Without a definition the first row asks for both words from
            // the start; with one, the GET carries the Boost choice.
            if (row == 0)
                dynamic_cast<wxTextCtrl*>(dialog->FindWindow(tbManSpecificPIDDialog::ID_GET_TEXT))->SetValue(wxT("0"));
            wxCommandEvent get(wxEVT_BUTTON, tbManSpecificPIDDialog::ID_GET);
            dialog->GetEventHandler()->ProcessEvent(get);
            // The node answers the GET with the scripted bytes of its PID; the reply comes back
            // through the device and the relay to the page and then the dialog, and PumpEvents
            // lets it draw before the capture.
            Drain(answers);
            PumpEvents(800);
            const wxString name = row == 0 ? wxT("pid-dialog-described") : wxT("pid-dialog-defined");
            // Runs synchronously so the image is written before the dialog is hidden and closed.
            wxExecute(wxString::Format(wxT("import -window root '%s/%s.png'"), wxString::FromUTF8(shots), name),
                      wxEXEC_SYNC);
            dialog->Hide();
        };
        wxCommandEvent click(wxEVT_BUTTON, tbControlPanelManSpecificParameter::ID_GET_SET);
        m_Page->m_ParameterRows[row]->OnGetSetButton(click);
        PumpEvents();
    }
    m_DuringDialog = nullptr;
    m_Device->RemoveReference(&relay);
}
