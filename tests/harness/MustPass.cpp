// The harness's self-test (tests/harness-selftest.sh), not part of the run:
// every suite here must pass through the same set-up as every test program
// (the test main, tests/support/run-suite.sh), the meant skip reported.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
std::string NetworkNamespace()
{
    char link[64] = {};
    const ssize_t n = readlink("/proc/self/ns/net", link, sizeof(link) - 1);
    return n > 0 ? std::string(link, n) : std::string();
}
}  // namespace

// Each suite process in a network of its own, with loopback up: it may bind
// an Art-Net port alone and hear itself. Its namespace is noted in the
// folder TEMBRA_HARNESS_NETS names, so the self-test can compare the
// suites' namespaces with each other and with ctest's.
class HarnessOwnNetwork : public ::testing::TestWithParam<int>
{
};

TEST_P(HarnessOwnNetwork, LoopbackIsUpAndThePortsAreItsOwn)
{
    const char* folder = getenv("TEMBRA_HARNESS_NETS");
    ASSERT_NE(folder, nullptr);
    std::ofstream(std::string(folder) + "/" + std::to_string(GetParam())) << NetworkNamespace() << "\n";

    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(6454);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, (sockaddr*)&at, sizeof(at)), 0) << "UDP 6454 taken: another process shares this network";
    timeval wait{10, 0};  // an upper bound only: a datagram to itself is there at once
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    const char datagram[] = "Art-Net";
    ASSERT_EQ(sendto(fd, datagram, sizeof(datagram), 0, (sockaddr*)&at, sizeof(at)), (ssize_t)sizeof(datagram))
        << "loopback is down";
    char got[16] = {};
    EXPECT_EQ(recv(fd, got, sizeof(got), 0), (ssize_t)sizeof(datagram));
    close(fd);
}
// Two suites, so two processes.
INSTANTIATE_TEST_SUITE_P(First, HarnessOwnNetwork, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Second, HarnessOwnNetwork, ::testing::Values(2));

TEST(HarnessMeantSkip, PassesAndIsReported)
{
    GTEST_SKIP() << "screenshots on request";
}
