// A partial node file loaded into a show: the matching node takes the
// file's settings and programs the device at once (the scripted fake device
// receives the requests); nodes the show lacks are added, not programmed.
#include "common/NetworkItems/DeviceModels.h"
#include "common/ShowFile/PartialFile.h"
#include "common/ShowFile/ShowFile.h"
#include "tests/common/NetworkItems/NodeWire.h"

#include <wx/xml/xml.h>

using namespace tbtest;

TEST_F(NodeWireTest, PartialFileProgramsTheMatchingNodeOnly)
{
    if (IsSkipped())
        return;
    auto* node = Add(new TestNode<tbRVTRobin>(2));
    node->m_Id.SetValue(7);
    node->m_Name.SetValue(wxT("From file"));
    node->SetSelected(true, false);
    const std::string bytes = tbPartialFile::ToBytes(g_Pool);
    node->SetSelected(false, false);
    node->m_Name.SetValue(wxT("In the show"));

    tbShowReadResult read = tbShowFileReader::Parse(bytes);
    ASSERT_TRUE(read.Ok()) << bytes;
    const size_t count = g_Pool->GetCount();
    tbPartialFile::Load(read.m_Document->GetRoot(), g_Pool);
    EXPECT_EQ(g_Pool->GetCount(), count);
    EXPECT_EQ(node->m_Operation, tbNODE_PROGRAM);
    ASSERT_TRUE(RunUntil([this] { return !m_Device->requests.empty(); }));
    ASSERT_GE(m_Device->requests[0].size(), 8u);
    EXPECT_EQ(m_Device->requests[0][7], 0x20);  // program general configuration

    // Another ID: the file's node is added to the show, and only once per load.
    node->m_Id.SetValue(8);
    tbPartialFile::Load(read.m_Document->GetRoot(), g_Pool);
    EXPECT_EQ(g_Pool->GetCount(), count + 1);
}
