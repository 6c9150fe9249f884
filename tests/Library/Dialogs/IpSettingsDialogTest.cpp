/*
 * Tests pqIpSettingsDialog: the static ParseAddress that turns dotted text into a 32-bit value
 * with the first part in the top byte, and the dialog's radio box that chooses Dynamic (0) or
 * Static (1) and turns the three address fields and their labels on or off. Ip builds the expected
 * values, SelectMode imitates a user's choice, and FieldsEnabled checks the fields and the windows
 * 6001 to 6003 together.
 */
#include "Library/Dialogs/IpSettingsDialog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
constexpr uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d)
{
    // Shifts each part into its byte: Ip(192, 168, 1, 10) is 0xC0A8010A.
    return (a << 24) | (b << 16) | (c << 8) | d;
}

void SelectMode(pqIpSettingsDialog* dialog, int mode)
{
    dialog->m_IpMode->SetSelection(mode);
    // SetSelection sends no event, so the radio box event is built and processed through the
    // control's handler so that the dialog's reaction runs.
    wxCommandEvent event(wxEVT_RADIOBOX, 6000);
    event.SetInt(mode);
    event.SetEventObject(dialog->m_IpMode);
    dialog->m_IpMode->GetEventHandler()->ProcessEvent(event);
}

bool FieldsEnabled(pqIpSettingsDialog* dialog, bool expected)
{
    bool all = dialog->m_IpText->IsEnabled() == expected && dialog->m_NetmaskText->IsEnabled() == expected &&
               dialog->m_GatewayText->IsEnabled() == expected;
    for (int id : {6001, 6002, 6003})
        all = all && dialog->FindWindow(id) && dialog->FindWindow(id)->IsEnabled() == expected;
    return all;
}
}  // namespace

TEST(IpSettingsDialog, ParseAddress)
{
    struct Case
    {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"192.168.1.10", Ip(192, 168, 1, 10)},
        {"192.168.1.10.", Ip(192, 168, 1, 10)},  // a final dot adds no part
        {"10..0.1", Ip(10, 0, 0, 1)},            // an empty part reads as 0
        {" 10.+2.3x.4", Ip(10, 2, 3, 4)},        // blanks, sign, trailing junk as C reads numbers
        {"255.255.255.255", 0xFFFFFFFFu},
        {"0.0.0.0", 0},
        {"192.168.1", 0},
        {"192.168.1.10.5", 0},
        {"192.168.1.256", 0},
        {"192.168.-1.1", 0},
        {"1.2.3.99999999999999999999", 0},  // no overflow, just too big
        {"", 0},
        {".", 0},
        {"....", 0},
        {"a.b.c.d", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pqIpSettingsDialog::ParseAddress(wxString::FromUTF8(c.text)), c.value) << c.text;
}

TEST(IpSettingsDialog, DynamicWhenTheAddressIsZero)
{
    // An address of 0 selects Dynamic with the fields disabled, yet the mask and gateway are still
    // shown.
    pqIpSettingsDialog* dialog = new pqIpSettingsDialog(nullptr, wxID_ANY, 0, Ip(255, 0, 0, 0), Ip(2, 0, 0, 1),
                                                        wxT("Configure IP Settings"));
    EXPECT_EQ(dialog->GetTitle(), wxT("Configure IP Settings"));
    EXPECT_EQ(dialog->m_IpMode->GetSelection(), 0);
    EXPECT_EQ(dialog->m_IpMode->GetString(0), wxT("Dynamic"));
    EXPECT_EQ(dialog->m_IpMode->GetString(1), wxT("Static"));
    EXPECT_TRUE(FieldsEnabled(dialog, false));
    EXPECT_EQ(dialog->m_IpText->GetValue(), wxT("0.0.0.0"));
    EXPECT_EQ(dialog->m_NetmaskText->GetValue(), wxT("255.0.0.0"));
    EXPECT_EQ(dialog->m_GatewayText->GetValue(), wxT("2.0.0.1"));
    EXPECT_EQ(dialog->FindWindow(6001)->GetLabel(), wxT("IP Address"));
    EXPECT_EQ(dialog->FindWindow(6002)->GetLabel(), wxT("Network Mask"));
    EXPECT_EQ(dialog->FindWindow(6003)->GetLabel(), wxT("Gateway"));
    dialog->Destroy();
}

TEST(IpSettingsDialog, StaticValuesReadBackUnchangedAndModeSwitchKeepsTexts)
{
    tbtest::ModalRecorder recorder;
    // The queued wxID_OK is what pqShowModal returns, so the modal call ends without user input.
    recorder.QueueAnswer(wxID_OK);
    pqIpSettingsDialog* dialog = new pqIpSettingsDialog(nullptr, wxID_ANY, Ip(192, 168, 1, 10), Ip(255, 255, 255, 0),
                                                        Ip(192, 168, 1, 1), wxT("Configure IP Settings"));
    EXPECT_EQ(dialog->m_IpMode->GetSelection(), 1);
    EXPECT_TRUE(FieldsEnabled(dialog, true));
    EXPECT_EQ(dialog->m_IpText->GetValue(), wxT("192.168.1.10"));
    EXPECT_EQ(pqShowModal(dialog), wxID_OK);
    EXPECT_EQ(dialog->GetIpAddress(), Ip(192, 168, 1, 10));
    EXPECT_EQ(dialog->GetNetmask(), Ip(255, 255, 255, 0));
    EXPECT_EQ(dialog->GetGateway(), Ip(192, 168, 1, 1));

    // ChangeValue sets the text without a text event; switching modes keeps the texts, and the
    // getters read whatever text is current.
    dialog->m_GatewayText->ChangeValue(wxT("10.0.0.1"));
    SelectMode(dialog, 0);
    EXPECT_TRUE(FieldsEnabled(dialog, false));
    SelectMode(dialog, 1);
    EXPECT_TRUE(FieldsEnabled(dialog, true));
    EXPECT_EQ(dialog->m_IpText->GetValue(), wxT("192.168.1.10"));
    EXPECT_EQ(dialog->GetGateway(), Ip(10, 0, 0, 1));

    // A mask with three parts fails to parse and reads as 0.
    dialog->m_NetmaskText->ChangeValue(wxT("255.255.0"));
    EXPECT_EQ(dialog->GetNetmask(), 0u);  // invalid reads as 0; the caller warns
    dialog->Destroy();
}
