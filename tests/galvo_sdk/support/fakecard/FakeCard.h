#pragma once

// A controller card for the kit's tests, on loopback only and free of the kit's code: plain POSIX
// sockets and a frame codec of its own. It listens on UDP port 2000 at the first free address of
// 127.0.1.1-127.0.1.254 (parallel test processes each get their own) and on a TCP port of the
// same address, and serves the fake USB back end's card devices. Commands are echoed with status
// 0 and the scripted data (or answered as a protocol-7 board, board7(), or a protocol-5 board,
// board5()), data packets acknowledged; every received packet is recorded.
#include "fakecard/FakeBoard5.h"
#include "fakecard/FakeBoard7.h"
#include "fakecard/FakeDiscovery.h"
#include "fakecard/FakeUsbBackend.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kittest {

// The card's frame: FE FF, length, control, flags, payload, 0, checksum of four payload bytes.
struct CardFrame {
    static std::vector<uint8_t> encode(const std::vector<uint8_t>& payload, uint8_t control, uint8_t flags, bool enlarge);
    // The payload area of a well-formed frame; false for anything else.
    static bool decode(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& payload, uint8_t& control);
};

class FakeCard {
public:
    explicit FakeCard(bool enlarge = false);
    ~FakeCard();
    FakeCard(const FakeCard&) = delete;
    FakeCard& operator=(const FakeCard&) = delete;

    const std::string& address() const { return address_; }
    uint32_t hostOrderAddress() const;
    uint16_t udpPort() const { return 2000; }
    uint16_t tcpPort() const { return tcpPort_; }

    // Framing of replies: enlarge pads payloads to 12; raw sends replies bare (protocol-5 links).
    void setEnlarge(bool on) { enlarge_ = on; }
    void setRaw(bool on) { raw_ = on; }
    // The protocol-7 command set: from the first call on, commands get its answers, data packets
    // are taken apart into records, and a bare probe is answered without its echo.
    FakeBoard7& board7()
    {
        board7On_ = true;
        return board7_;
    }
    // The protocol-5 command set: from the first call on, commands (bare or framed) get its
    // answers and data packets are taken apart into its fixed records.
    FakeBoard5& board5()
    {
        board5On_ = true;
        return board5_;
    }
    // The answers to the search, bind and address requests: from the first call on, these
    // requests get them (before the protocol-7 command set sees them).
    FakeDiscovery& discovery()
    {
        discoveryOn_ = true;
        return *discovery_;
    }
    // The data bytes a command reply carries from byte 4 on.
    void setReplyData(std::vector<uint8_t> data);
    // Faults of the next replies.
    void dropNext(int count) { drop_ = count; }
    // The next replies are lost on their way back; the requests still take effect.
    void loseRepliesNext(int count) { loseReplies_ = count; }
    void wrongCodeNext(int count) { wrongCode_ = count; }
    void wrongSequenceNext(int count) { wrongSequence_ = count; }
    void networkErrorNext(int count) { netError_ = count; }
    void askResendNext(int count) { askResend_ = count; }
    // After this many more data packets taken, every data packet is refused (neither taken nor
    // answered) until called again; -1 takes them all.
    void refuseDataAfter(int taken) { dataBeforeRefusal_ = taken; }
    // After this many more data packets taken, the link loses `lost` packets of any kind from the
    // next data packet on (commands and data, unanswered and not taken), then carries them again:
    // an outage mid-list that strikes a packet of the list first.
    void loseAllAfterData(int taken, int lost)
    {
        outageLength_ = lost;
        dataBeforeOutage_ = taken;
    }
    void emptyDatagramFirst() { emptyFirst_ = true; }
    // The next reply is preceded by a copy sent from another loopback address.
    void strangerFirst() { strangerFirst_ = true; }
    // From then on every UDP reply is preceded by this many copies of it whose length field is
    // off by one (frames a link refuses): a card, or anything answering in its name, flooding the link.
    void floodMalformed(int copies) { floodCopies_ = copies; }
    // The next TCP reply goes out in two parts with a pause between.
    void splitTcpReply(int pauseMs) { splitPauseMs_ = pauseMs; }

    // The packets received so far, as they came.
    std::vector<std::vector<uint8_t>> received() const;
    size_t receivedCount() const;
    // The payloads of the framed data packets among received() from this index on (taken or refused).
    std::vector<std::vector<uint8_t>> receivedData(size_t from = 0) const;
    // When each of received() arrived.
    std::vector<std::chrono::steady_clock::time_point> receivedTimes() const;

    // A USB device of the fake back end that this card serves.
    FakeUsbPlugged usbDevice(uint16_t vendor, uint16_t product, bool highSpeed, std::string path);

    // Where a request arrived: a USB endpoint tells; a stream or datagram does not.
    enum class Channel { Unknown, Command, Data };
    // Answers one request; empty for none.
    std::vector<uint8_t> answer(const std::vector<uint8_t>& request, Channel channel = Channel::Unknown);

private:
    void run();
    void serveUdp();
    void serveTcp();
    bool takeFault(std::atomic<int>& counter);
    bool refusesData();
    // A data packet was taken: the outage begins when its count runs out.
    void dataTaken();
    std::vector<uint8_t> answerRequest(const std::vector<uint8_t>& request, Channel channel);
    std::vector<uint8_t> answerBoard5(const std::vector<uint8_t>& request, Channel channel);

    std::string address_;
    int udp_ = -1;
    int stranger_ = -1;
    int listener_ = -1;
    int connection_ = -1;
    uint16_t tcpPort_ = 0;
    std::atomic<bool> enlarge_;
    std::atomic<bool> raw_ = false;
    std::atomic<int> drop_ = 0, loseReplies_ = 0, wrongCode_ = 0, wrongSequence_ = 0, netError_ = 0, askResend_ = 0;
    std::atomic<bool> emptyFirst_ = false, strangerFirst_ = false;
    std::atomic<int> splitPauseMs_ = 0;
    std::atomic<int> dataBeforeRefusal_ = -1;
    std::atomic<int> dataBeforeOutage_ = -1, outageLength_ = 0;
    std::atomic<bool> outageArmed_ = false;
    std::atomic<int> floodCopies_ = 0;
    std::atomic<bool> board7On_ = false;
    FakeBoard7 board7_;
    std::atomic<bool> board5On_ = false;
    FakeBoard5 board5_;
    std::unique_ptr<FakeDiscovery> discovery_;
    std::atomic<bool> discoveryOn_ = false;
    std::atomic<bool> stop_ = false;
    mutable std::mutex lock_;
    std::vector<uint8_t> replyData_;
    std::vector<std::vector<uint8_t>> received_;
    std::vector<std::chrono::steady_clock::time_point> receivedAt_;
    std::thread thread_;
};

} // namespace kittest
