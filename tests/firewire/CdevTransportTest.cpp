// The FCP transport over a scripted kernel: which responses a command takes, how long it
// waits, what it retries, and what it makes of the unit vanishing. Every row also checks
// that each incoming request was answered.
#include <gtest/gtest.h>
#include <linux/firewire-constants.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "firewire/CdevTransport.h"
#include "firewire/Fcp.h"
#include "firewire/Results.h"
#include "platform/WinError.h"
#include "tests/firewire/FakeBus.h"

namespace Calyxon::FireWire::Test {
namespace {

// The config ROM test rebuilds this value from two quadlets, 0x0019A75A as the high half and
// 0x00000001 as the low half.
constexpr uint64_t kGuid = 0x0019A75A00000001;
// STATUS of the firmware version: a vendor command every firmware answers.
const std::vector<uint8_t> kVersionStatus = {0x01, 0x08, 0x00, 0x00, 0x19, 0xA7, 0xB6, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// STATUS of the ADAT mode: another vendor command, to tell two answers apart.
const std::vector<uint8_t> kAdatStatus = {0x01, 0x08, 0x00, 0x00, 0x19, 0xA7, 0xB3, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// Default limit for a command sent through Send. A case that ends in a time-out costs this long,
// so it is kept short; tests that need a longer wait pass their own limit.
constexpr std::chrono::milliseconds kTimeout{200};

// Works on a copy, so the shared command constants stay as they are. Only the first field changes:
// the rest of the frame still matches the command, which leaves a script free to make one other
// property, such as the sender or the generation, the sole reason to ignore it.
std::vector<uint8_t> WithCode(std::vector<uint8_t> frame, uint8_t code) {
  frame[kCtypeByte] = code;
  return frame;
}

// Gives each test a new bus with one unit plugged in and a transport already open on it, so no
// queued event or script carries over from one test to the next.
class TransportTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, which is why the tests use `transport`
  // without checking it for null.
  void SetUp() override {
    devnode = bus->Plug(kGuid);
    uint32_t result = 0;
    transport = CdevTransport::Open(bus, devnode, &result);
    ASSERT_EQ(result, Calyxon::Platform::kErrorSuccess);
    ASSERT_TRUE(transport);
  }

  // Hands the transport a zeroed buffer as large as the FCP register, then cuts it to the length
  // reported. The length starts at 0, so a command that fails without setting it leaves an empty
  // response, which the failing rows check for.
  uint32_t Send(const std::vector<uint8_t>& command, std::vector<uint8_t>* response,
                std::chrono::milliseconds timeout = kTimeout) {
    response->assign(kFcpRegisterSize, 0);
    size_t length = 0;
    const uint32_t result = transport->Transact(command, timeout, *response, &length);
    // The smaller of the two sizes is taken because a reported length beyond the buffer would
    // otherwise grow the vector with zeros that were never received.
    response->resize(std::min(length, response->size()));
    return result;
  }

  // The unit's own answer, as the firmware gives it without the bus.
  std::vector<uint8_t> Expected(const std::vector<uint8_t>& command) {
    return bus->FirmwareAnswer(devnode, command);
  }

  // A plain command after the one under test: its answer comes after every event queued
  // before it, so once it is back every earlier request has been seen.
  void ExpectEveryRequestAnswered() {
    // The script goes first, so that the simulated firmware answers the command below. It also has
    // to go because a row's script holds references to locals of that row.
    bus->SetScript(nullptr);
    std::vector<uint8_t> response;
    // This command differs from the version STATUS in byte 6 (0xB3 against 0xB6), so a version
    // answer still in the queue cannot pass for its answer.
    EXPECT_EQ(Send(kAdatStatus, &response), Calyxon::Platform::kErrorSuccess);
    EXPECT_EQ(response, Expected(kAdatStatus));
    // Frames the transport ignored count here too: being no answer to the command does not excuse
    // an incoming request from getting its response.
    EXPECT_EQ(bus->IncomingRequests(), bus->AnsweredRequests());
  }

  std::shared_ptr<FakeBus> bus = std::make_shared<FakeBus>();
  std::string devnode;
  // Declared last and therefore destroyed first, while the bus it works on is still held by the
  // fixture.
  std::unique_ptr<CdevTransport> transport;
};

TEST_F(TransportTest, ConfigRomNamesTheNode) {
  const std::vector<uint32_t> rom = transport->ConfigRom();
  ASSERT_GE(rom.size(), 5u);
  EXPECT_EQ(rom[1], 0x31333934u);  // "1394"
  // The high quadlet is widened before the shift, since shifting a 32-bit value by 32 is
  // undefined.
  EXPECT_EQ((static_cast<uint64_t>(rom[3]) << 32) | rom[4], kGuid);
}

// What the bus does with one command, and what the command makes of it.
struct Row {
  const char* name;
  // Given the bus, the request and the how-many-th write of the command this is.
  std::function<bool(FakeBus&, const SentRequest&, int)> script;
  // The code Transact must return once its retries, if any, are over.
  uint32_t result;
  bool answered;  // the response is the firmware's own answer
  int writes;     // command writes the transport made
};

// Runs each row against the same bus and transport, so anything a row leaves behind could reach
// the next one; the check at the end of each row flushes the queue. A script that returns true has
// dealt with the request itself, and false leaves it to the simulated firmware.
TEST_F(TransportTest, CommandOutcomes) {
  const auto firmwareAnswer = [](FakeBus& b, const SentRequest& r) {
    return b.FirmwareAnswer(r.devnode, r.payload);
  };
  const Row rows[] = {
      {"final answer in time", nullptr, Calyxon::Platform::kErrorSuccess, true, 1},
      {"INTERIM, then the final answer",
       [&](FakeBus& b, const SentRequest& r, int) {
         // Two separate events make up an exchange: this one completes the command's write
         // transaction, and the unit's answer comes later as a write of its own to our response
         // register.
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
         b.QueueFcpWrite(r.fd, WithCode(r.payload, kResponseInterim), b.NodeId(kGuid),
                         r.generation);
         b.QueueFcpWrite(r.fd, firmwareAnswer(b, r), b.NodeId(kGuid), r.generation);
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, 1},
      {"another node's response is ignored",
       [&](FakeBus& b, const SentRequest& r, int) {
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
         // REJECTED is used as the decoy because it differs from the firmware's answer: if the
         // transport took it, the comparison with the expected response would fail.
         b.QueueFcpWrite(r.fd, WithCode(r.payload, kResponseRejected), b.NodeId(kGuid) + 7,
                         r.generation);
         b.QueueFcpWrite(r.fd, firmwareAnswer(b, r), b.NodeId(kGuid), r.generation);
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, 1},
      {"a response of an old generation is ignored",
       [&](FakeBus& b, const SentRequest& r, int) {
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
         // The node and the address are right here, so only the generation, one behind the
         // request's, marks the frame as stale.
         b.QueueFcpWrite(r.fd, WithCode(r.payload, kResponseRejected), b.NodeId(kGuid),
                         r.generation - 1);
         b.QueueFcpWrite(r.fd, firmwareAnswer(b, r), b.NodeId(kGuid), r.generation);
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, 1},
      {"a write elsewhere in our address space is no response",
       [&](FakeBus& b, const SentRequest& r, int) {
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
         // Sender and generation are valid; only the address, 0x200 past the start of the response
         // register, sets this write apart.
         b.QueueFcpWrite(r.fd, WithCode(r.payload, kResponseRejected), b.NodeId(kGuid),
                         r.generation, kFcpResponseAddress + 0x200);
         b.QueueFcpWrite(r.fd, firmwareAnswer(b, r), b.NodeId(kGuid), r.generation);
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, 1},
      {"the answer to another vendor command is not this one's",
       [&](FakeBus& b, const SentRequest& r, int) {
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
         // The code is that of a proper answer and the sender is the right unit, so the transport
         // has to compare the vendor command itself to tell the frames apart.
         b.QueueFcpWrite(r.fd, WithCode(kAdatStatus, kResponseStable), b.NodeId(kGuid),
                         r.generation);
         b.QueueFcpWrite(r.fd, firmwareAnswer(b, r), b.NodeId(kGuid), r.generation);
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, 1},
      {"the answer of another subunit is not this one's",
       [&](FakeBus& b, const SentRequest& r, int) {
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
         std::vector<uint8_t> other = firmwareAnswer(b, r);
         // The subunit type fills the upper five bits and the id the lower three, so flipping bit
         // 3 turns the command's 0x08 into 0x00.
         other[kSubunitByte] ^= 0x08;  // another subunit type, same id
         b.QueueFcpWrite(r.fd, other, b.NodeId(kGuid), r.generation);
         b.QueueFcpWrite(r.fd, firmwareAnswer(b, r), b.NodeId(kGuid), r.generation);
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, 1},
      {"a command frame in our response register is no answer",
       [&](FakeBus& b, const SentRequest& r, int) {
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
         // Another controller's STATUS of the same vendor command, written to our register.
         std::vector<uint8_t> command = firmwareAnswer(b, r);
         // AV/C response codes start at 8, and a STATUS command is 1, so this code alone shows
         // that the frame is a command although everything after it matches.
         command[kCtypeByte] = kCtypeStatus;
         b.QueueFcpWrite(r.fd, command, b.NodeId(kGuid), r.generation);
         b.QueueFcpWrite(r.fd, firmwareAnswer(b, r), b.NodeId(kGuid), r.generation);
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, 1},
      {"a duplicated response is taken once",
       [&](FakeBus& b, const SentRequest& r, int) {
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
         b.QueueFcpWrite(r.fd, firmwareAnswer(b, r), b.NodeId(kGuid), r.generation);
         // The second copy is still queued when the command returns. The ADAT command sent at the
         // end of the row would expose it if it were kept and handed out as the next answer.
         b.QueueFcpWrite(r.fd, firmwareAnswer(b, r), b.NodeId(kGuid), r.generation);
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, 1},
      {"an oversize response is dropped",
       [&](FakeBus& b, const SentRequest& r, int) {
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
         std::vector<uint8_t> huge = WithCode(r.payload, kResponseRejected);
         // The frame starts like a matching response and runs 88 bytes past the register's size,
         // so its length is the only thing wrong with it.
         huge.resize(kFcpRegisterSize + 88, 0xEE);
         b.QueueFcpWrite(r.fd, huge, b.NodeId(kGuid), r.generation);
         b.QueueFcpWrite(r.fd, firmwareAnswer(b, r), b.NodeId(kGuid), r.generation);
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, 1},
      {"no response: time-out",
       [&](FakeBus& b, const SentRequest& r, int) {
         // The write succeeds but no answer follows. The command waits out its limit and is not
         // written again, hence one write.
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
         return true;
       },
       kErrorSemTimeout, false, 1},
      {"BUSY within the bound, then the answer",
       [&](FakeBus& b, const SentRequest& r, int n) {
         // The count `n` starts at 1, so writes 1 to kMaxBusyRetries are refused and the next one,
         // the last the transport may make, reaches the firmware.
         if (n > kMaxBusyRetries) return false;
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_BUSY);
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, kMaxBusyRetries + 1},
      {"BUSY beyond the bound",
       [&](FakeBus& b, const SentRequest& r, int) {
         // Every attempt is refused, so the transport stops after the first write plus
         // kMaxBusyRetries more and reports busy, not a time-out.
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_BUSY);
         return true;
       },
       kErrorBusy, false, kMaxBusyRetries + 1},
      {"a stale generation is sent again after the reset",
       [&](FakeBus& b, const SentRequest& r, int n) {
         if (n > 1) return false;
         // The reset comes before the error so that a new generation already exists when the
         // transport learns that its own is stale; the second write then succeeds.
         b.BusReset();
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_GENERATION);
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, 2},
      {"generation errors beyond the bound",
       [&](FakeBus& b, const SentRequest& r, int) {
         // Each attempt is overtaken by another reset. Without a bound on the retries this command
         // would never end.
         b.BusReset();
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_GENERATION);
         return true;
       },
       kErrorRetry, false, kMaxGenerationRetries + 1},
      {"a bus reset while waiting sends the command again",
       [&](FakeBus& b, const SentRequest& r, int n) {
         if (n > 1) return false;
         // Here the write itself went through and only the answer is lost to the reset, unlike the
         // stale generation row, where the write was refused.
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
         b.BusReset();
         return true;
       },
       Calyxon::Platform::kErrorSuccess, true, 2},
      {"another node's address error fails the command",
       [&](FakeBus& b, const SentRequest& r, int) {
         // An address error would not go away on another try, so it ends the command after a
         // single write.
         b.QueueTransactionResponse(r.fd, r.closure, RCODE_ADDRESS_ERROR);
         return true;
       },
       Calyxon::Platform::kErrorNotSupported, false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The bus keeps its record of requests across rows, including the extra command that closes
    // each row, so only entries from this index on belong to the current one.
    const size_t before = bus->Sent().size();
    int writes = 0;
    std::function<bool(FakeBus&, const SentRequest&, int)> script = row.script;
    bus->SetScript([&, script](const SentRequest& r) {
      ++writes;
      // The first row has no script, and calling an empty std::function throws; the test before
      // the call sends that row to the firmware instead.
      return script && script(*bus, r, writes);
    });
    std::vector<uint8_t> response;
    const uint32_t result = Send(kVersionStatus, &response);
    EXPECT_EQ(result, row.result);
    if (row.answered) {
      EXPECT_EQ(response, Expected(kVersionStatus));
    } else {
      EXPECT_TRUE(response.empty());
    }
    EXPECT_EQ(writes, row.writes);
    const std::vector<SentRequest> sent = bus->Sent();
    // Checked before the closing command adds its own write to the record. It is an ASSERT because
    // the checks below rely on the entries being there.
    ASSERT_EQ(sent.size(), before + static_cast<size_t>(row.writes));
    for (size_t i = before; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].offset, kFcpCommandAddress);
      EXPECT_EQ(sent[i].tcode, static_cast<uint32_t>(TCODE_WRITE_BLOCK_REQUEST));
      EXPECT_EQ(sent[i].payload, kVersionStatus);
    }
    // A command sent again after a reset goes out in the new generation.
    if (sent.size() > before + 1 && row.result == Calyxon::Platform::kErrorSuccess) {
      // The row that exhausts its generation retries is left out by the success condition: a reset
      // follows each of its writes, so even its last one is out of date by now. The BUSY row
      // passes without any reset.
      EXPECT_EQ(sent.back().generation, bus->Generation());
    }
    ExpectEveryRequestAnswered();
  }
}

TEST_F(TransportTest, InterimsExtendTheWaitOnlyWithinTheirBound) {
  bus->SetScript([&](const SentRequest& r) {
    bus->QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
    // The `<=` queues kMaxInterimResponses + 1 frames, one more than the bound, and no final
    // answer comes after them.
    for (int i = 0; i <= kMaxInterimResponses; ++i) {
      bus->QueueFcpWrite(r.fd, WithCode(r.payload, kResponseInterim), bus->NodeId(kGuid),
                         r.generation);
    }
    return true;
  });
  std::vector<uint8_t> response;
  EXPECT_EQ(Send(kVersionStatus, &response), kErrorSemTimeout);
  ExpectEveryRequestAnswered();
}

TEST_F(TransportTest, TheUnitVanishingMidCommandEndsItAtOnce) {
  bus->SetScript([&](const SentRequest& r) {
    bus->QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
    bus->Unplug(kGuid);
    return true;
  });
  std::vector<uint8_t> response;
  // A long time limit: the command must not wait it out.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Send(kVersionStatus, &response, std::chrono::seconds(30)),
            Calyxon::Platform::kErrorDeviceNotConnected);
  // Far above what an immediate end needs and well below the 30 second limit, so a slow machine
  // passes while a command that waits out its limit does not.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_FALSE(transport->Connected());
  // The loss is lasting: a later command and a later block read both report the missing unit
  // rather than timing out.
  EXPECT_EQ(Send(kAdatStatus, &response), Calyxon::Platform::kErrorDeviceNotConnected);
  std::vector<uint8_t> block(204);
  EXPECT_EQ(transport->ReadBlock(kLevelBlockAddress, block),
            Calyxon::Platform::kErrorDeviceNotConnected);
}

// For a NOTIFY the INTERIM is itself the result of the command, where the other commands treat it
// as a sign to keep waiting. The CHANGED response comes later, outside any Transact call, through
// the handler.
TEST_F(TransportTest, NotifyTakesTheInterimAndHandsOnTheChange) {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::vector<uint8_t>> notifications;
  // The handler may run on another thread, hence the mutex. It copies the bytes because a span
  // does not own them.
  transport->SetNotificationHandler([&](std::span<const uint8_t> response) {
    std::lock_guard lock(mutex);
    notifications.emplace_back(response.begin(), response.end());
    arrived.notify_all();
  });
  const std::vector<uint8_t> notify = {0x03, 0x08, 0xFF, 0x00, 0x19, 0xA7, 0, 0,
                                       0,    0,    0,    0,    0,    0,    0};
  std::vector<uint8_t> response;
  ASSERT_EQ(Send(notify, &response), Calyxon::Platform::kErrorSuccess);
  ASSERT_EQ(response.size(), 15u);
  EXPECT_EQ(response[kCtypeByte], kResponseInterim);

  // Turned only after the INTERIM has come back, when the notify is known to be armed. As a 16-bit
  // two's complement number, -256 is 0xFF00, the two bytes checked below.
  ASSERT_TRUE(bus->Unit(kGuid)->TurnVolumeKnob(-256));
  std::unique_lock lock(mutex);
  ASSERT_TRUE(
      arrived.wait_for(lock, std::chrono::seconds(5), [&] { return !notifications.empty(); }));
  ASSERT_EQ(notifications[0].size(), 15u);
  EXPECT_EQ(notifications[0][kCtypeByte], kResponseChanged);
  EXPECT_EQ(notifications[0][6], 0xFF);  // the new volume, -256, high byte first
  EXPECT_EQ(notifications[0][7], 0x00);
  // Released before the next command, because a handler call needs this mutex and would block for
  // as long as this thread held it while waiting for its answer.
  lock.unlock();
  ExpectEveryRequestAnswered();
}

TEST_F(TransportTest, ABusResetEndsAnArmedNotify) {
  std::mutex mutex;
  std::condition_variable arrived;
  int lost = 0;
  transport->SetNotificationHandler([&](std::span<const uint8_t> response) {
    std::lock_guard lock(mutex);
    // An empty response is how the handler learns that the armed notify is gone and no change will
    // be reported for it.
    if (response.empty()) ++lost;
    arrived.notify_all();
  });
  const std::vector<uint8_t> notify = {0x03, 0x08, 0xFF, 0x00, 0x19, 0xA7, 0, 0,
                                       0,    0,    0,    0,    0,    0,    0};
  std::vector<uint8_t> response;
  ASSERT_EQ(Send(notify, &response), Calyxon::Platform::kErrorSuccess);
  bus->BusReset();
  std::unique_lock lock(mutex);
  EXPECT_TRUE(arrived.wait_for(lock, std::chrono::seconds(5), [&] { return lost == 1; }));
}

TEST_F(TransportTest, MeterReadGoesToTheLevelBlockWithItsLength) {
  std::vector<uint8_t> block(204);
  ASSERT_EQ(transport->ReadBlock(kLevelBlockAddress, block), Calyxon::Platform::kErrorSuccess);
  const std::vector<SentRequest> sent = bus->Sent();
  // A block read is one read transaction with no FCP command around it, and opening the transport
  // sent nothing either.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].tcode, static_cast<uint32_t>(TCODE_READ_BLOCK_REQUEST));
  EXPECT_EQ(sent[0].offset, kLevelBlockAddress);
  EXPECT_EQ(sent[0].length, 204u);
  EXPECT_NE(block[203], 0);  // the status word's valid bit

  // A read the unit cannot answer in full fails and leaves the buffer as it was.
  std::vector<uint8_t> shorter(200, 0x5A);
  // The 0x5A fill would show a partial copy or a cleared buffer after the failure.
  EXPECT_NE(transport->ReadBlock(kLevelBlockAddress, shorter), Calyxon::Platform::kErrorSuccess);
  EXPECT_EQ(shorter, std::vector<uint8_t>(200, 0x5A));
}

// Every response here carries RCODE_COMPLETE, so the transport has to compare lengths itself. A
// longer answer (208 bytes for 204) is refused as well, not cut to fit.
TEST_F(TransportTest, ABlockReadSucceedsOnlyWithEveryByteAskedFor) {
  const struct {
    const char* name;
    size_t answered;  // bytes in the unit's complete response
    uint32_t result;
  } rows[] = {
      {"the whole block", 204, Calyxon::Platform::kErrorSuccess},
      {"one byte short", 203, kErrorInvalidData},
      {"half the block", 102, kErrorInvalidData},
      {"no bytes", 0, kErrorInvalidData},
      {"more than asked for", 208, kErrorInvalidData},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    bus->SetScript([&](const SentRequest& r) {
      if (r.tcode != TCODE_READ_BLOCK_REQUEST) return false;
      bus->QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE,
                                    std::vector<uint8_t>(row.answered, 0x11));
      return true;
    });
    // The buffer's fill differs from the 0x11 in the responses, so the final comparison tells an
    // untouched buffer from a filled one.
    std::vector<uint8_t> block(204, 0x5A);
    EXPECT_EQ(transport->ReadBlock(kLevelBlockAddress, block), row.result);
    // A read that fails leaves the buffer as it was.
    EXPECT_EQ(block, std::vector<uint8_t>(204, row.result == Calyxon::Platform::kErrorSuccess
                                                   ? uint8_t{0x11}
                                                   : uint8_t{0x5A}));
  }
  // The bus outlives this body, while the script refers to the local table of rows.
  bus->SetScript(nullptr);
}

TEST_F(TransportTest, ABlockReadWithoutAnswerTimesOut) {
  // Claims the request and queues nothing, not even a transaction response, so the transport's own
  // limit for block reads has to end the wait.
  bus->SetScript([](const SentRequest&) { return true; });
  std::vector<uint8_t> block(204);
  EXPECT_EQ(transport->ReadBlock(kLevelBlockAddress, block), kErrorSemTimeout);
}

// A block read and a command wait at once. The read, waiting first, takes the events off
// the descriptor, the command's too, until it gives up unanswered; the command's answer
// comes only after that and must still reach it.
TEST_F(TransportTest, AWaiterLeavingHandsTheEventsToTheOneStillWaiting) {
  bus->SetScript([](const SentRequest&) { return true; });  // held until queued below
  std::vector<uint8_t> block(204);
  uint32_t readResult = 0;
  std::thread reader([&] { readResult = transport->ReadBlock(kLevelBlockAddress, block); });
  // The command may start only once the read is out: this makes the read the first waiter and
  // fixes the order of the bus's record, with the read at index 0 and the command at index 1.
  ASSERT_TRUE(bus->WaitForSent([](const auto& sent) { return sent.size() == 1; }, kTimeout));
  const std::vector<uint8_t> expected = Expected(kVersionStatus);
  std::vector<uint8_t> response;
  uint32_t commandResult = 0;
  // The limit has to outlast the read's time-out, because the command's answer is queued only
  // after the reader has left.
  std::thread commander(
      [&] { commandResult = Send(kVersionStatus, &response, std::chrono::seconds(5)); });
  ASSERT_TRUE(bus->WaitForSent([](const auto& sent) { return sent.size() == 2; }, kTimeout));
  const SentRequest command = bus->Sent()[1];
  // Queued while the read is still waiting, so the command's completion also arrives during the
  // time the reader is taking events.
  bus->QueueTransactionResponse(command.fd, command.closure, RCODE_COMPLETE);
  // Joining proves that the reader has left, and makes its result safe to read from this thread.
  reader.join();
  EXPECT_EQ(readResult, kErrorSemTimeout);
  // Nobody but the commander is left to take this event. If the reader had gone without handing
  // over, the command would sleep until its limit and fail.
  bus->QueueFcpWrite(command.fd, expected, bus->NodeId(kGuid), command.generation);
  commander.join();
  EXPECT_EQ(commandResult, Calyxon::Platform::kErrorSuccess);
  EXPECT_EQ(response, expected);
  ExpectEveryRequestAnswered();
}

// Stands outside the fixture, whose SetUp needs an open that succeeds. With a bus of its own, the
// descriptor count at the end covers just these two failed opens.
TEST(TransportOpen, PermissionAndAbsenceMapToDriverResults) {
  auto bus = std::make_shared<FakeBus>();
  const std::string devnode = bus->Plug(kGuid);
  bus->DenyAccess(kGuid, true);
  uint32_t result = 0;
  EXPECT_FALSE(CdevTransport::Open(bus, devnode, &result));
  EXPECT_EQ(result, Calyxon::Platform::kErrorAccessDenied);
  EXPECT_FALSE(CdevTransport::Open(bus, "/dev/fw99", &result));
  EXPECT_EQ(result, Calyxon::Platform::kErrorFileNotFound);
  // An open that fails must not leave a descriptor behind.
  EXPECT_EQ(bus->OpenDescriptors(), 0u);
}

}  // namespace
}  // namespace Calyxon::FireWire::Test
