/*
 * Tests passing a list of document paths from one process to another through a socket file in a
 * temporary directory. Send fails while nobody listens. Once Listen is set up, a forked child's
 * Send succeeds, and the listener's callback receives each path in order and unchanged, spaces
 * included. The parent keeps pumping events while it polls for the child, because the listener
 * answers only from the event loop.
 */
#include "common/ShowFile/DocumentHandover.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The second start is another process: the sender blocks until the running
// copy, which answers from its event loop, has taken each document.
pid_t SendFromChild(const wxString& socket, const wxArrayString& docs)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        // alarm(20) ends the child if Send never returns, so a hang shows up as an abnormal exit.
        // _exit skips the atexit handlers the forked copy inherited.
        alarm(20);
        _exit(tbDocumentHandover::Send(socket, docs) ? 0 : 1);
    }
    return pid;
}
}  // namespace

TEST(DocumentHandover, SecondStartHandsItsDocumentsToTheRunningCopy)
{
    tbtest::TempDir dir;
    const wxString socket = dir.File(wxT("tembra.sock"));
    wxArrayString docs;
    docs.Add(wxT("/shows/one.tmb"));
    docs.Add(wxT("/shows/two words.tmb"));

    EXPECT_FALSE(tbDocumentHandover::Send(socket, docs));  // nobody listens yet

    std::vector<wxString> received;
    auto server = tbDocumentHandover::Listen(socket, [&](const wxString& path) { received.push_back(path); });
    ASSERT_NE(server, nullptr);
    const pid_t child = SendFromChild(socket, docs);
    ASSERT_GT(child, 0);
    int status = -1;
    // The parent cannot block in waitpid, since the sender waits for answers given only from this
    // loop. It pumps in 10 ms rounds, up to 1000, polling with WNOHANG.
    for (int i = 0; i < 1000; ++i)
    {
        tbtest::PumpEvents(10);
        if (waitpid(child, &status, WNOHANG) == child)
            break;
    }
    // A last pump delivers callbacks for data that arrived just before the child exited.
    tbtest::PumpEvents(20);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], wxT("/shows/one.tmb"));
    EXPECT_EQ(received[1], wxT("/shows/two words.tmb"));
}
