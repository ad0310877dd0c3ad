/*
 * Calls the Pelkor device functions and checks what comes of them, mostly by reading the decoded
 * commands from an emulator's journal: type, sub, index, value and words. The fixture selects the
 * gateway before each test; connectAndInit then connects a module and opens the layer, so Init is
 * command 0 in that journal and a test's own commands start at 1. Answers come back in two ways:
 * the driver fills the caller's buffer at once, or the module's answer arrives later as a record
 * that the harness must pump. Counts passed to waitCommands are totals since the connection began.
 */
#include "GatewayHarness.h"

#include "driver/Pelkor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using emu::DecodedCommand;
using emu::EmulatorOptions;
using emu::JournalEntry;
using Record = GatewayHarness::Record;

// Answered when the layer has not been opened, has been closed again, or no back end is selected.
constexpr std::int32_t kNotInitialised = 16;

// Copies the commands out in journal order and skips entries without one, such as the handshake.
// The result is a snapshot: commands that arrive later are not in it, so callers wait first.
std::vector<DecodedCommand> commandsSeen(emu::ModuleEmulator& emulator) {
    std::vector<DecodedCommand> seen;
    for (const JournalEntry& e : emulator.journal().entries())
        if (e.command)
            seen.push_back(*e.command);
    return seen;
}

// The count covers the whole journal and not the commands since the last call: after
// connectAndInit, a test that sends one command waits for 2. Returns false when the time runs out.
bool waitCommands(emu::ModuleEmulator& emulator, std::size_t count, int timeoutMs = 10000) {
    return emulator.journal().waitFor([](const JournalEntry& e) { return e.command.has_value(); },
                                      timeoutMs, count);
}

// A started gateway, a running connection to one emulator, and the device layer as each
// test wants it; the layer is closed again and the gateway selected whatever the test did.
class DeviceCommandTest : public ::testing::Test {
protected:
    void SetUp() override { Pelkor_DLL(4, 0, 0, 0); }
    void TearDown() override {
        // Selected again before the close, because a test may have left another back end or none
        // in place, and Pelkor_Close acts on the selected one. Its answer is ignored, since a test
        // may have closed the layer already.
        Pelkor_DLL(4, 0, 0, 0);
        Pelkor_Close();
    }

    // Connects and starts the layer; the emulator then holds Init as its first command.
    std::unique_ptr<emu::ModuleEmulator> connectAndInit(GatewayHarness& gateway, std::uint32_t devices = 1) {
        EmulatorOptions options;
        options.deviceCount = devices;
        auto emulator = GatewayHarness::startEmulator(options);
        // Must come before Init: a module that connects later does not receive the Init command,
        // and the positions the tests count on would shift by one.
        gateway.connectRunning(*emulator);
        EXPECT_EQ(Pelkor_Init(nullptr), 0);
        EXPECT_TRUE(waitCommands(*emulator, 1));
        return emulator;
    }
};

// Compares the raw payload, so that byte order and layout are checked without help from the
// decoder. The two words go out big-endian: 45 as 00 00 00 2D and 120 as 00 00 00 78, behind six
// bytes of sub-header.
TEST_F(DeviceCommandTest, SetThreshPutsItsTwoWordsOnTheWire) {
    GatewayHarness gateway;
    auto emulator = connectAndInit(gateway, 3);
    EXPECT_EQ(Pelkor_SetThresh(0x00030000, 120), 0);
    ASSERT_TRUE(waitCommands(*emulator, 2));

    // A local copy of the journal, because the pointer kept in the loop must stay valid after it.
    const auto entries = emulator->journal().entries();
    const JournalEntry* last = nullptr;
    for (const JournalEntry& e : entries)
        if (e.command)
            last = &e;
    ASSERT_NE(last, nullptr);
    // Sub-header: type 28, sub 2, device index 3 on this connection, low half of the key 0.
    const std::vector<std::uint8_t> expected = {28, 2, 0, 3, 0, 0, 0x00, 0x00, 0x00, 0x2D, 0x00, 0x00, 0x00, 0x78};
    EXPECT_EQ(last->payload, expected);
    EXPECT_EQ(last->command->name(), "SetThresh");
}

// Every device command export, the form it goes out in and the words it carries.
struct CommandCase {
    const char* name;
    // Wraps the export with its arguments; nothing is sent until a test calls it.
    std::function<std::int32_t()> call;
    // The form also tells the number of words: forms 1, 2 and 3 carry that many and name a device,
    // while form 0 carries one word and names none.
    std::uint8_t sub;
    // The command number first, then the arguments in call order.
    std::vector<std::uint32_t> words;
};

// The high half becomes the command's index and the low half its value. The two differ, so a swap
// of the halves would show.
constexpr std::uint32_t kKey = 0x00010002; // device 1, module 2

// Negative arguments are expected in two's complement: SetGain with -6 travels as 0xFFFFFFFA and
// SetFilterBank with -1 as 0xFFFFFFFF. A new row takes part in both tests that walk this table,
// the one with an open layer and the one without.
std::vector<CommandCase> everyCommand() {
    return {
        {"Reset", [] { return Pelkor_Reset(); }, 0, {7}},
        {"HWReset", [] { return Pelkor_HWReset(); }, 0, {8}},
        {"Test", [] { return Pelkor_Test(); }, 0, {30}},
        {"Enable", [] { return Pelkor_Enable(kKey); }, 1, {10}},
        {"Disable", [] { return Pelkor_Disable(kKey); }, 1, {11}},
        {"Relogin", [] { return Pelkor_Relogin(kKey); }, 1, {12}},
        {"Start", [] { return Pelkor_Start(kKey); }, 1, {20}},
        {"Stop", [] { return Pelkor_Stop(kKey); }, 1, {21}},
        {"OStart", [] { return Pelkor_OStart(kKey); }, 1, {22}},
        {"OStop", [] { return Pelkor_OStop(kKey); }, 1, {23}},
        {"CStart", [] { return Pelkor_CStart(kKey); }, 1, {28}},
        {"CStop", [] { return Pelkor_CStop(kKey); }, 1, {29}},
        {"PrefDisable", [] { return Pelkor_PrefDisable(kKey); }, 1, {71}},
        {"PrefReset", [] { return Pelkor_PrefReset(kKey); }, 1, {80}},
        {"TestMode", [] { return Pelkor_TestMode(kKey, 1); }, 2, {15, 1}},
        {"PStart", [] { return Pelkor_PStart(kKey, 2); }, 2, {24, 2}},
        {"PStop", [] { return Pelkor_PStop(kKey, 3); }, 2, {25, 3}},
        {"OStartEx", [] { return Pelkor_OStartEx(kKey, 1); }, 2, {26, 1}},
        {"OStopEx", [] { return Pelkor_OStopEx(kKey, 2); }, 2, {27, 2}},
        {"SetOChan", [] { return Pelkor_SetOChan(kKey, 4); }, 2, {35, 4}},
        {"SetThresh", [] { return Pelkor_SetThresh(kKey, 33); }, 2, {45, 33}},
        {"SetGain", [] { return Pelkor_SetGain(kKey, -6); }, 2, {46, 0xFFFFFFFA}},
        {"SetLPF", [] { return Pelkor_SetLPF(kKey, 500); }, 2, {47, 500}},
        {"SetHPF", [] { return Pelkor_SetHPF(kKey, 30); }, 2, {48, 30}},
        {"SetZero", [] { return Pelkor_SetZero(kKey, 5); }, 2, {49, 5}},
        {"SetCAmp", [] { return Pelkor_SetCAmp(kKey, 63); }, 2, {65, 63}},
        {"SetCSpeed", [] { return Pelkor_SetCSpeed(kKey, 7); }, 2, {66, 7}},
        {"PrefEnable", [] { return Pelkor_PrefEnable(kKey, 1); }, 2, {70, 1}},
        {"PrefFlags", [] { return Pelkor_PrefFlags(kKey, 0x11); }, 2, {81, 0x11}},
        {"SetFilterBank", [] { return Pelkor_SetFilterBank(kKey, -1); }, 2, {90, 0xFFFFFFFF}},
        {"MPStop", [] { return Pelkor_MPStop(kKey, 9); }, 2, {101, 9}},
        {"SetSCETO", [] { return Pelkor_SetSCETO(kKey, 1, 100); }, 3, {41, 1, 100}},
        {"SetRTTO", [] { return Pelkor_SetRTTO(kKey, 2, 200); }, 3, {42, 2, 200}},
        {"SetDead", [] { return Pelkor_SetDead(kKey, 3, 300); }, 3, {43, 3, 300}},
        {"SetMaxDur", [] { return Pelkor_SetMaxDur(kKey, 4, 400); }, 3, {44, 4, 400}},
        {"SetOSize", [] { return Pelkor_SetOSize(kKey, 1, 1000); }, 3, {51, 1, 1000}},
        {"SetOScale", [] { return Pelkor_SetOScale(kKey, 2, 1); }, 3, {52, 2, 1}},
        {"SetOPre", [] { return Pelkor_SetOPre(kKey, 1, 100); }, 3, {54, 1, 100}},
        {"SetOThresh", [] { return Pelkor_SetOThresh(kKey, 2, 40); }, 3, {55, 2, 40}},
        {"SetOSync", [] { return Pelkor_SetOSync(kKey, 1, 0); }, 3, {56, 1, 0}},
        {"SetPGain", [] { return Pelkor_SetPGain(kKey, 3, 2); }, 3, {61, 3, 2}},
        {"SetPSpeed", [] { return Pelkor_SetPSpeed(kKey, 4, 5); }, 3, {62, 4, 5}},
        {"SetPrefAmpMax", [] { return Pelkor_SetPrefAmpMax(kKey, 1, 8191); }, 3, {72, 1, 8191}},
        {"SetPrefDur", [] { return Pelkor_SetPrefDur(kKey, 2, 6); }, 3, {73, 2, 6}},
        {"SetPrefRise", [] { return Pelkor_SetPrefRise(kKey, 3, 7); }, 3, {74, 3, 7}},
        {"SetPrefCount", [] { return Pelkor_SetPrefCount(kKey, 4, 8); }, 3, {75, 4, 8}},
        {"PrefPrmType", [] { return Pelkor_PrefPrmType(kKey, 1, 2); }, 3, {84, 1, 2}},
        {"PrefMask", [] { return Pelkor_PrefMask(kKey, 2, 3); }, 3, {85, 2, 3}},
        {"SetRelay", [] { return Pelkor_SetRelay(kKey, 1, 1); }, 3, {92, 1, 1}},
        {"MPStart", [] { return Pelkor_MPStart(kKey, 2, 4); }, 3, {100, 2, 4}},
    };
}

TEST_F(DeviceCommandTest, EveryCommandGoesOutInItsFormInCallOrder) {
    GatewayHarness gateway;
    auto emulator = connectAndInit(gateway);
    const auto cases = everyCommand();
    for (const CommandCase& c : cases)
        EXPECT_EQ(c.call(), 0) << c.name;
    // One more than the table, for the Init that connectAndInit sent.
    ASSERT_TRUE(waitCommands(*emulator, 1 + cases.size()));

    const auto seen = commandsSeen(*emulator);
    // Stops the test on a wrong number, since the loop pairs row i with command 1 + i and would
    // read past the end or compare the wrong rows.
    ASSERT_EQ(seen.size(), 1 + cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CommandCase& c = cases[i];
        const DecodedCommand& s = seen[1 + i];
        EXPECT_EQ(s.type, 28) << c.name;
        EXPECT_EQ(s.sub, c.sub) << c.name;
        EXPECT_EQ(s.words, c.words) << c.name;
        // The byte count is checked beside the words, so that stray bytes behind the last whole
        // word do not go unnoticed.
        EXPECT_EQ(s.data.size(), 4 * c.words.size()) << c.name;
        // Form 0 addresses the whole system; the others the device: index 1, module 2.
        EXPECT_EQ(s.index, c.sub == 0 ? 0 : 1) << c.name;
        EXPECT_EQ(s.value, c.sub == 0 ? 0 : 2) << c.name;
    }
}

// The connection is up but Init is left out, so the refusals come from the closed layer and not
// from a missing module.
TEST_F(DeviceCommandTest, CommandsBeforeInitAnswerNotInitialisedAndSendNothing) {
    GatewayHarness gateway;
    EmulatorOptions options;
    auto emulator = GatewayHarness::startEmulator(options);
    gateway.connectRunning(*emulator);
    for (const CommandCase& c : everyCommand())
        EXPECT_EQ(c.call(), kNotInitialised) << c.name;
    // These calls are not in the table: two of them send a pair of records each, and the register
    // calls use command types other than 28.
    EXPECT_EQ(Pelkor_PrefPrmRange(kKey, 1, 2, 3), kNotInitialised);
    EXPECT_EQ(Pelkor_SetDAC(kKey, 1, 2, 3), kNotInitialised);
    EXPECT_EQ(Pelkor_GetRegs(kKey, 0, 1), kNotInitialised);
    const std::uint32_t words[2] = {1, 2};
    EXPECT_EQ(Pelkor_SetRegs(kKey, 0, 2, 0, words, sizeof words), kNotInitialised);
    EXPECT_EQ(Pelkor_Close(), kNotInitialised);
    // SendCommand goes out all the same; it is the only command the module receives.
    EXPECT_EQ(Pelkor_SendCommand(77, kKey, 5, 6), 0);
    ASSERT_TRUE(waitCommands(*emulator, 1));
    // Gives a command that should not have gone out time to arrive, as the wait above is content
    // with the first one.
    gateway.pump(100);
    const auto seen = commandsSeen(*emulator);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, 28);
    EXPECT_EQ(seen[0].sub, 3);
    // The command number, then the two arguments after the key; the key itself goes into index 1
    // and value 2.
    EXPECT_EQ(seen[0].words, (std::vector<std::uint32_t>{77, 5, 6}));
    EXPECT_EQ(seen[0].index, 1);
    EXPECT_EQ(seen[0].value, 2);
}

TEST_F(DeviceCommandTest, TwoRecordCommandsSendTheirRecordsInOrder) {
    GatewayHarness gateway;
    auto emulator = connectAndInit(gateway);
    EXPECT_EQ(Pelkor_PrefPrmRange(kKey, 2, 10, 20), 0);
    EXPECT_EQ(Pelkor_SetDAC(kKey, 1, 100, 200), 0);
    // Init and two commands for each of the two calls.
    ASSERT_TRUE(waitCommands(*emulator, 5));
    const auto seen = commandsSeen(*emulator);
    ASSERT_EQ(seen.size(), 5u);
    // PrefPrmRange sends its values in call order, 10 under 82 and then 20 under 83. SetDAC sends
    // the last argument first: 200 under 96, then 100 under 95.
    const std::vector<std::vector<std::uint32_t>> expected = {
        {82, 2, 10}, {83, 2, 20}, {96, 1, 200}, {95, 1, 100}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[1 + i].sub, 3);
        EXPECT_EQ(seen[1 + i].words, expected[i]);
    }
}

TEST_F(DeviceCommandTest, SetRegsSendsAtMost16384WordsWithTheCallersCount) {
    GatewayHarness gateway;
    auto emulator = connectAndInit(gateway);
    std::vector<std::uint32_t> words(20000);
    // Each word is different, and the base 0x01020300 has four different bytes, so both a shifted
    // word and a reversed byte order would show.
    for (std::uint32_t i = 0; i < words.size(); ++i)
        words[i] = 0x01020300u + i;
    EXPECT_EQ(Pelkor_SetRegs(0x0001FFFF, 0x40, 20000, 0, words.data(),
                             static_cast<std::uint32_t>(words.size() * 4)),
              0);
    // A size that is no whole number of words sends the whole words only.
    const std::uint32_t three[3] = {0xAABBCCDD, 2, 3};
    // 7 bytes hold one whole word, so 0xAABBCCDD goes out and the rest of the array does not. The
    // count word still says 3, as the caller gave it.
    EXPECT_EQ(Pelkor_SetRegs(0x0001FFFF, 0, 3, 0, three, 7), 0);
    // A successful read request returns 1, where the register write above returns 0.
    EXPECT_EQ(Pelkor_GetRegs(0x00010000, 0x10, 4), 1);
    ASSERT_TRUE(waitCommands(*emulator, 4));

    const auto seen = commandsSeen(*emulator);
    ASSERT_EQ(seen.size(), 4u);
    const DecodedCommand& big = seen[1];
    EXPECT_EQ(big.type, 22);
    EXPECT_EQ(big.sub, 0);
    EXPECT_EQ(big.index, 1);
    EXPECT_EQ(big.value, 0xFFFF);
    // Address and count, then the 16384 words that were let through. The count word keeps the
    // caller's 20000, so it does not tell how many words follow.
    ASSERT_EQ(big.words.size(), 2u + 16384u);
    EXPECT_EQ(big.words[0], 0x40u);
    EXPECT_EQ(big.words[1], 20000u);
    EXPECT_EQ(big.words[2], 0x01020300u);
    // The last word sent is number 16383 of the source, so the cut falls at the end of the array
    // and not at its start.
    EXPECT_EQ(big.words[2 + 16383], 0x01020300u + 16383);
    // Each register word travels big-endian.
    EXPECT_EQ(seen[2].data, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 3, 0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(seen[3].type, 20);
    EXPECT_EQ(seen[3].words, (std::vector<std::uint32_t>{0x10, 4}));
}

// A null pointer is refused when the size claims data behind it, and accepted when the size is 0.
// The total of two commands, Init and the second call, shows that the refused one sent nothing.
TEST_F(DeviceCommandTest, SetRegsWithoutWordsButWithASizeIsRefused) {
    GatewayHarness gateway;
    auto emulator = connectAndInit(gateway);
    EXPECT_EQ(Pelkor_SetRegs(0x0001FFFF, 0, 2, 0, nullptr, 8), 2);
    // No words and no size: the address and count alone.
    EXPECT_EQ(Pelkor_SetRegs(0x0001FFFF, 5, 0, 0, nullptr, 0), 0);
    ASSERT_TRUE(waitCommands(*emulator, 2));
    const auto seen = commandsSeen(*emulator);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].words, (std::vector<std::uint32_t>{5, 0}));
}

// A filter-bank image: "ORNF", a type word, the body length of the header, a bank word, body.
std::vector<std::uint8_t> filterImage(std::uint32_t headerBody, std::uint32_t actualBody) {
    // 16 bytes of header and then the body. headerBody goes into the length field but does not
    // affect the size, so a test can build an image whose header claims more than is there.
    std::vector<std::uint8_t> image(16 + actualBody);
    std::memcpy(image.data(), "ORNF", 4);
    // Written low byte first, unlike the words on the wire: 0xAF08 becomes 08 AF 00 00.
    const std::uint32_t words[3] = {0xAF08, headerBody, 7};
    for (int w = 0; w < 3; ++w)
        for (int b = 0; b < 4; ++b)
            image[4 + 4 * w + b] = static_cast<std::uint8_t>(words[w] >> (8 * b));
    for (std::uint32_t i = 0; i < actualBody; ++i)
        image[16 + i] = static_cast<std::uint8_t>(i * 7 + 1);
    return image;
}

TEST_F(DeviceCommandTest, LoadFilterBankSendsTheImageClippedToItsSize) {
    GatewayHarness gateway;
    auto emulator = connectAndInit(gateway);
    // The header claims 1000 bytes of body where 100 follow, and the image is 116 bytes in size.
    const auto image = filterImage(1000, 100);
    EXPECT_EQ(Pelkor_LoadFilterBank(0x00010000, image.data(), static_cast<std::uint32_t>(image.size())), 0);
    ASSERT_TRUE(waitCommands(*emulator, 2));
    // A copy, because the vector it comes from is gone at the end of the statement.
    const DecodedCommand bank = commandsSeen(*emulator)[1];
    EXPECT_EQ(bank.type, 24);
    EXPECT_EQ(bank.sub, 0);
    EXPECT_EQ(bank.index, 0); // every connection; the key inside names the device
    EXPECT_EQ(bank.value, 0);
    // Key, header and the body that is really there: 4 + 16 + 100. The length word further down is
    // set to 100 to match.
    ASSERT_EQ(bank.data.size(), 120u);
    EXPECT_EQ(bank.words[0], 0x00010000u);
    // Header words are read low byte first and sent high byte first, which turns the four
    // signature letters round; the numbers after it keep their values.
    EXPECT_EQ(std::string(bank.data.begin() + 4, bank.data.begin() + 8), "FNRO");
    EXPECT_EQ(bank.words[2], 0xAF08u);
    EXPECT_EQ(bank.words[3], 100u);
    EXPECT_EQ(bank.words[4], 7u);
    // The body is not swapped. It starts 4 bytes later than in the image because the key stands in
    // front.
    EXPECT_TRUE(std::equal(bank.data.begin() + 20, bank.data.end(), image.begin() + 16));
    EXPECT_TRUE(bank.filterBankIntact());
}

TEST_F(DeviceCommandTest, LoadFilterBankRefusesImagesItCannotSend) {
    GatewayHarness gateway;
    auto emulator = connectAndInit(gateway);
    const auto small = filterImage(0, 0);
    // One byte less than the 16-byte header is refused. The size argument decides here, not the
    // buffer, which does hold 16.
    EXPECT_EQ(Pelkor_LoadFilterBank(1 << 16, small.data(), 15), 2);
    EXPECT_EQ(Pelkor_LoadFilterBank(1 << 16, nullptr, 16), 2);
    // 1048577 bytes in all, one above 1048576.
    const auto huge = filterImage(1048576 - 16, 1048576 - 16 + 1);
    EXPECT_EQ(Pelkor_LoadFilterBank(1 << 16, huge.data(), static_cast<std::uint32_t>(huge.size())), 2);
    // One byte more than one command frame carries is refused, not reported as sent.
    const auto oversized = filterImage(0x40000 - 20 + 1, 0x40000 - 20 + 1);
    EXPECT_EQ(Pelkor_LoadFilterBank(1 << 16, oversized.data(), static_cast<std::uint32_t>(oversized.size())), 2);
    // An image without the signature is not sent.
    auto unsigned_ = filterImage(4, 4);
    unsigned_[0] = 'X';
    // Returns 0 although nothing goes out, so the result alone does not tell a caller that a bank
    // was sent; the count of commands below shows it.
    EXPECT_EQ(Pelkor_LoadFilterBank(1 << 16, unsigned_.data(), static_cast<std::uint32_t>(unsigned_.size())), 0);
    // The largest image a frame carries arrives whole; it is the only image sent.
    const auto largest = filterImage(0x40000 - 20, 0x40000 - 20);
    EXPECT_EQ(Pelkor_LoadFilterBank(1 << 16, largest.data(), static_cast<std::uint32_t>(largest.size())), 0);
    ASSERT_TRUE(waitCommands(*emulator, 2));
    const auto seen = commandsSeen(*emulator);
    ASSERT_EQ(seen.size(), 2u);
    // 4 + 16 + 262124 = 262144 bytes, exactly the limit.
    EXPECT_EQ(seen[1].data.size(), 0x40000u);
    EXPECT_TRUE(seen[1].filterBankIntact());

    EXPECT_EQ(Pelkor_Close(), 0);
    // The same image with a valid size gets past the argument checks and then meets the closed
    // layer.
    EXPECT_EQ(Pelkor_LoadFilterBank(1 << 16, small.data(), 16), kNotInitialised);
    // Argument checks come first.
    EXPECT_EQ(Pelkor_LoadFilterBank(1 << 16, small.data(), 15), 2);
}

// Reads words in the machine's own byte order, as the driver writes them into the caller's buffer;
// records from the module are big-endian and need be32At. Bytes beyond the last whole word are
// left out, and length must not exceed the buffer.
std::vector<std::uint32_t> answerWords(const std::vector<std::uint8_t>& buffer, std::uint32_t length) {
    std::vector<std::uint32_t> words(length / 4);
    std::memcpy(words.data(), buffer.data(), words.size() * 4);
    return words;
}

// Neither a gateway nor an emulator is made here, so these answers can come from nowhere but the
// driver.
TEST_F(DeviceCommandTest, DriverAnswersItsOwnQueriesAtOnceWithoutInit) {
    // Filled with 0xEE, so that the zero words expected below cannot be bytes the driver left
    // untouched.
    std::vector<std::uint8_t> buffer(64, 0xEE);
    std::uint32_t length = 0;

    // 40 bytes are too few for the 46 of this answer. The caller gets 11 and the first two words
    // alone: the 38 bytes that would follow them, and 0x8000.
    EXPECT_EQ(Pelkor_GetInfo(0, 1, 0, buffer.data(), 40, &length), 11);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(answerWords(buffer, length), (std::vector<std::uint32_t>{38, 0x8000}));

    // Exactly enough: 12 bytes of words and a text of 33 characters with its terminator. The first
    // word counts what follows the first two, 46 - 8 = 38.
    EXPECT_EQ(Pelkor_GetInfo(0, 1, 0, buffer.data(), 46, &length), 0);
    ASSERT_EQ(length, 46u);
    const auto words = answerWords(buffer, 12);
    EXPECT_EQ(words, (std::vector<std::uint32_t>{38, 0x2340, 0x01080605}));
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + 12), "1.8.6e (SN2) Mar 22 2012 19:56:20");

    // 12 is the smallest size accepted, even for an answer of 8 bytes; 11 is refused below.
    EXPECT_EQ(Pelkor_GetInfo(0, 0, 0, buffer.data(), 12, &length), 0);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(answerWords(buffer, length), (std::vector<std::uint32_t>{0, 0}));

    EXPECT_EQ(Pelkor_GetBoardInfo(0, 4, 0, buffer.data(), 64, &length), 0);
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(answerWords(buffer, length), (std::vector<std::uint32_t>{4, 0x1300, 289}));

    // Too small a buffer for any answer, or none at all.
    EXPECT_EQ(Pelkor_GetInfo(0, 0, 0, buffer.data(), 11, &length), 2);
    EXPECT_EQ(Pelkor_GetInfo(0, 0, 0, nullptr, 64, &length), 2);
    EXPECT_EQ(Pelkor_GetInfo(0, 0, 0, buffer.data(), 64, nullptr), 2);
    // Any other query needs the modules, and so the layer.
    EXPECT_EQ(Pelkor_GetChannelInfo(0, 2, 0, buffer.data(), 64, &length), kNotInitialised);
    // With the layer open, this query for device 1 is passed on to the module and answered 0x1003.
    EXPECT_EQ(Pelkor_GetInfo(0x00010000, 3, 0, buffer.data(), 64, &length), kNotInitialised);
}

// The id and data words of the device information records collected so far.
std::vector<const Record*> infoRecords(const GatewayHarness& gateway) {
    // Pointers into gateway.records, so they hold until the next pump adds to that list; call this
    // again after pumping.
    std::vector<const Record*> found;
    for (const Record& r : gateway.records)
        if (r.type == 17)
            found.push_back(&r);
    return found;
}

// Four bytes must be present from `at` on, which is why the tests check the payload size first.
// Each of the first three bytes is widened before the shift to keep clear of the sign bit.
std::uint32_t be32At(const std::vector<std::uint8_t>& p, std::size_t at) {
    return std::uint32_t{p[at]} << 24 | std::uint32_t{p[at + 1]} << 16 | std::uint32_t{p[at + 2]} << 8 | p[at + 3];
}

TEST_F(DeviceCommandTest, DeviceQueryIsPendingAndItsAnswerArrivesAsARecord) {
    GatewayHarness gateway;
    auto emulator = connectAndInit(gateway);
    std::vector<std::uint8_t> buffer(256, 0xEE);
    std::uint32_t length = 0;
    // 0x1003 says that the query is on its way. The buffer gets two words, no data bytes and
    // 0x8000, and the real answer comes later as a record of type 17.
    EXPECT_EQ(Pelkor_GetInfo(0x00010000, 3, 0, buffer.data(), 256, &length), 0x1003);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(answerWords(buffer, length), (std::vector<std::uint32_t>{0, 0x8000}));
    EXPECT_EQ(Pelkor_GetInfo(0x00010002, 0x1000040, 0, buffer.data(), 256, &length), 0x1003);
    ASSERT_TRUE(gateway.waitFor([](const Record& r) { return r.type == 17; }, 10000, 2));

    const auto records = infoRecords(gateway);
    ASSERT_EQ(records.size(), 2u);
    const Record& board = *records[0];
    EXPECT_EQ(board.id, 0x00010000u);
    // Four words stand before the data: the query at 0, validity at 4, the number of data bytes at
    // 8 and one more word at 12. The first value is at 16.
    ASSERT_GE(board.payload.size(), 20u);
    EXPECT_EQ(be32At(board.payload, 0), 3u);  // query
    EXPECT_EQ(be32At(board.payload, 4), 0u);  // valid
    EXPECT_EQ(be32At(board.payload, 16), 0x0600u);
    EXPECT_STREQ(reinterpret_cast<const char*>(board.payload.data() + 20), "EMU-NET/4ch");
    const Record& module = *records[1];
    EXPECT_EQ(module.id, 0x00010002u);
    // 16 bytes of header words and the 8 bytes of data announced at offset 8.
    ASSERT_EQ(module.payload.size(), 24u);
    EXPECT_EQ(be32At(module.payload, 0), 0x1000040u);
    EXPECT_EQ(be32At(module.payload, 8), 8u); // value and one further word
    EXPECT_EQ(be32At(module.payload, 16), 16384u);
    EXPECT_EQ(be32At(module.payload, 20), 5000u);

    // The query went out as an information command with the query word.
    const auto seen = commandsSeen(*emulator);
    // Init and the two queries.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].type, 16);
    EXPECT_EQ(seen[1].words, (std::vector<std::uint32_t>{3}));
}

TEST_F(DeviceCommandTest, WithheldAnswerNeverArrives) {
    GatewayHarness gateway;
    auto emulator = connectAndInit(gateway);
    // Holds back the answer for device 1, module 2 alone; module 3 asks the same query and is
    // answered.
    emulator->info().withhold(0x1000040, 1, 2);
    std::vector<std::uint8_t> buffer(64);
    std::uint32_t length = 0;
    // The result is 0x1003 here as well: a caller cannot tell at this point that the answer will
    // stay away.
    EXPECT_EQ(Pelkor_GetInfo(0x00010002, 0x1000040, 0, buffer.data(), 64, &length), 0x1003);
    EXPECT_EQ(Pelkor_GetInfo(0x00010003, 0x1000040, 0, buffer.data(), 64, &length), 0x1003);
    // The second answer comes after the first would have: the first is not coming.
    ASSERT_TRUE(gateway.waitFor([](const Record& r) { return r.type == 17; }));
    gateway.pump(100);
    const auto records = infoRecords(gateway);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->id, 0x00010003u);
}

TEST_F(DeviceCommandTest, InitAndCloseEachWorkOnce) {
    GatewayHarness gateway;
    EmulatorOptions options;
    auto emulator = GatewayHarness::startEmulator(options);
    gateway.connectRunning(*emulator);
    EXPECT_EQ(Pelkor_Init(nullptr), 0);
    // A second Init is refused with 17 and the layer stays open, as the successful close after it
    // shows.
    EXPECT_EQ(Pelkor_Init(nullptr), 17);
    EXPECT_EQ(Pelkor_Close(), 0);
    EXPECT_EQ(Pelkor_Close(), kNotInitialised);
    ASSERT_TRUE(waitCommands(*emulator, 2));
    // Leaves time for a command from the refused calls to turn up before the journal is counted.
    gateway.pump(100);
    const auto seen = commandsSeen(*emulator);
    ASSERT_EQ(seen.size(), 2u);
    // Init goes out in form 1 with word 5, Close in form 0 with word 6.
    EXPECT_EQ(seen[0].sub, 1);
    EXPECT_EQ(seen[0].words, (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(seen[1].sub, 0);
    EXPECT_EQ(seen[1].words, (std::vector<std::uint32_t>{6}));
}

TEST_F(DeviceCommandTest, KeyZeroReachesEveryConnection) {
    GatewayHarness gateway;
    auto first = connectAndInit(gateway);
    EmulatorOptions options;
    options.deviceCount = 2;
    // Connected after Init, so its journal starts with the SetThresh below. That is why the waits
    // differ, 2 for the first module and 1 for the second.
    auto second = GatewayHarness::startEmulator(options);
    gateway.connectRunning(*second);
    EXPECT_EQ(Pelkor_SetThresh(0, 50), 0);
    ASSERT_TRUE(waitCommands(*first, 2));
    ASSERT_TRUE(waitCommands(*second, 1));
    // Copied, since the vector that back() refers into ends with the statement.
    const DecodedCommand a = commandsSeen(*first).back();
    const DecodedCommand b = commandsSeen(*second).back();
    for (const DecodedCommand& c : {a, b}) {
        EXPECT_EQ(c.index, 0);
        EXPECT_EQ(c.value, 0);
        EXPECT_EQ(c.words, (std::vector<std::uint32_t>{45, 50}));
    }
    // A device number names one connection only: device 3 is the second's second device.
    EXPECT_EQ(Pelkor_Stop(0x00030000), 0);
    ASSERT_TRUE(waitCommands(*second, 2));
    // Device 1 belongs to the first module and 2 and 3 to the second, so device 3 has index 2
    // there.
    EXPECT_EQ(commandsSeen(*second).back().index, 2);
    EXPECT_EQ(commandsSeen(*first).size(), 2u);
}

TEST_F(DeviceCommandTest, BoardBackEndsCannotInitialiseSoTheProbeEndsAtTheGateway) {
    GatewayHarness gateway;
    EmulatorOptions options;
    auto emulator = GatewayHarness::startEmulator(options);
    gateway.connectRunning(*emulator);
    const std::uint32_t block[6] = {};
    // The kernel's probe: local controller, network box, then the gateway.
    EXPECT_EQ(Pelkor_DLL(2, 0, 0, 0), 0);
    // The exact code is left open; what counts is that Init fails and the caller goes on to the
    // next back end.
    EXPECT_NE(Pelkor_Init(block), 0);
    EXPECT_EQ(Pelkor_SetThresh(0, 1), kNotInitialised);
    EXPECT_EQ(Pelkor_DLL(0, 0, 0, 0), 0);
    EXPECT_EQ(Pelkor_DLL(3, 0, 0, 0), 0);
    EXPECT_NE(Pelkor_Init(block), 0);
    // Unlike the gateway, this back end does not let SendCommand through before Init.
    EXPECT_EQ(Pelkor_SendCommand(1, 0, 0, 0), kNotInitialised);
    std::uint32_t count = 7;
    EXPECT_EQ(Pelkor_GetData(nullptr, 0, &count), kNotInitialised);
    EXPECT_EQ(Pelkor_DLL(0, 0, 0, 0), 0);
    // Nothing selected: nothing answers.
    EXPECT_EQ(Pelkor_Init(block), kNotInitialised);
    EXPECT_EQ(Pelkor_DLL(4, 0, 0, 0), 0);
    EXPECT_EQ(Pelkor_Init(block), 0);
    EXPECT_EQ(Pelkor_DLL(9, 0, 0, 0), 2); // unknown: the gateway stays selected
    // 17 and not 16: the gateway is still selected and still open after the unknown number.
    EXPECT_EQ(Pelkor_Init(block), 17);
    // Only the gateway's Init reached the module.
    ASSERT_TRUE(waitCommands(*emulator, 1));
    gateway.pump(100);
    ASSERT_EQ(commandsSeen(*emulator).size(), 1u);
    EXPECT_EQ(commandsSeen(*emulator)[0].words, (std::vector<std::uint32_t>{5}));
}

TEST_F(DeviceCommandTest, LibraryQueriesAndGatewayDataFunctions) {
    EXPECT_EQ(Pelkor_GetVersion(), 0x01080605);
    EXPECT_STREQ(Pelkor_GetErrorString(0), "Unknown");
    // 4099 is 0x1003, the result of a pending query; it has no text of its own.
    EXPECT_STREQ(Pelkor_GetErrorString(4099), "Unknown");
    Pelkor_About();
    // Count and time start with values other than zero, so the zeros expected later must have been
    // written by the calls.
    std::uint32_t count = 5;
    std::uint32_t time[2] = {9, 9};
    std::uint8_t buffer[16];
    EXPECT_EQ(Pelkor_GetData(buffer, sizeof buffer, &count), kNotInitialised);
    EXPECT_EQ(Pelkor_GetHWTime(time), kNotInitialised);
    // The layer works without a started gateway; its commands are then lost.
    EXPECT_EQ(Pelkor_Init(nullptr), 0);
    EXPECT_EQ(Pelkor_GetData(buffer, sizeof buffer, &count), 0);
    EXPECT_EQ(count, 0u);
    count = 5;
    EXPECT_EQ(Pelkor_GetOsc(buffer, sizeof buffer, &count), 0);
    EXPECT_EQ(count, 0u);
    // Returns 1 and sets the time to zero once the layer is open; a null pointer is accepted with
    // the same result.
    EXPECT_EQ(Pelkor_GetHWTime(time), 1);
    EXPECT_EQ(time[0], 0u);
    EXPECT_EQ(time[1], 0u);
    EXPECT_EQ(Pelkor_GetHWTime(nullptr), 1);
    // Returns 0 with no gateway started, so 0 means that the call was accepted and not that a
    // module received it.
    EXPECT_EQ(Pelkor_SetThresh(0, 1), 0);
}

} // namespace
