#include "DamagedMedia.h"

#include "Fixtures.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

std::string cut(const std::string& bytes, double keep) {
    return bytes.substr(0, static_cast<size_t>(static_cast<double>(bytes.size()) * keep));
}

// The same numbers every run (xorshift).
class Numbers {
public:
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    uint32_t state_ = 2463534242u;
};

// One bit flipped in about the given share of the bytes, always the same ones.
std::string flipped(std::string bytes, double share) {
    Numbers numbers;
    for (char& byte : bytes) {
        const uint32_t number = numbers.next();
        if (number % 10000 < share * 10000)
            byte = static_cast<char>(byte ^ (1 << (number >> 28 & 7)));
    }
    return bytes;
}

std::string zeroed(std::string bytes, double from, double to) {
    const auto size = static_cast<double>(bytes.size());
    for (auto at = static_cast<size_t>(size * from); at < static_cast<size_t>(size * to); ++at)
        bytes[at] = 0;
    return bytes;
}

void putLittle(std::string& bytes, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width && at + i < bytes.size(); ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

void putBig(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * (3 - i)));
}

// The bytes with a field changed at a fixed distance from the first place the marker occurs.
std::string patched(const std::string& fixture, const std::string& marker,
                    const std::function<void(std::string&, size_t)>& change) {
    std::string bytes = DamagedMedia::fixtureBytes(fixture);
    const size_t at = bytes.find(marker);
    if (at != std::string::npos)
        change(bytes, at);
    return bytes;
}

// A WAV whose data chunk says it holds nearly 4 GiB.
std::string wavWithHugeDataSize() {
    return patched("tone.wav", "data",
                   [](std::string& b, size_t at) { putLittle(b, at + 4, 0xFFFFFFF0u, 4); });
}

// An AVI whose video stream header counts 0xFFFFFFFF frames: 429,496,729 s at 10 frames/s.
std::string aviWithHugeFrameCount() {
    return patched("clip.avi", "strh", [](std::string& b, size_t at) {
        putLittle(b, at + 8 + 32, 0xFFFFFFFFu, 4); // dwLength
    });
}

// The ASF file properties object, where the play duration is kept (in 100 ns units, preroll
// included).
const std::string
    asfFileProperties("\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);

// The ASF file properties object's preroll (in milliseconds), which libavformat takes off both
// the stated play duration and every packet's time.
std::string asfWithPreroll(uint64_t milliseconds) {
    return patched("tone.wma", asfFileProperties,
                   [=](std::string& b, size_t at) { putLittle(b, at + 80, milliseconds, 8); });
}

std::string asfSayingTenHours(const std::string& fixture) {
    return patched(fixture, asfFileProperties, [](std::string& b, size_t at) {
        constexpr uint64_t tenHours = 10ull * 3600 * 10000000;
        putLittle(b, at + 64, tenHours, 8); // play duration
        putLittle(b, at + 72, tenHours, 8); // send duration
    });
}

// An AVI whose video stream header states 5 frames a second instead of 10, and 10 frames: it
// says 2 s, and its 21 frames play for 4 s.
std::string aviWithSlowFrames() {
    return patched("clip.avi", "strh", [](std::string& b, size_t at) {
        putLittle(b, at + 8 + 24, 5, 4);  // dwRate
        putLittle(b, at + 8 + 32, 10, 4); // dwLength
    });
}

// An AVI whose video stream header counts 40 frames of its 21: it says 4 s and plays 2 s, which
// its size could hold.
std::string aviWithTwiceTheFrames() {
    return patched("clip.avi", "strh", [](std::string& b, size_t at) {
        putLittle(b, at + 8 + 32, 40, 4); // dwLength
    });
}

// An MP3 whose Info header promises two billion frames.
std::string mp3WithHugeFrameCount() {
    return patched("tone.mp3", "Info", [](std::string& b, size_t at) {
        putBig(b, at + 4, 0x0F);        // frames, bytes, table of contents, quality
        putBig(b, at + 8, 0x7FFFFFF0u); // frames
    });
}

// A WAV whose format chunk states a rate of 28 samples a second: the two seconds of samples
// would last 52 minutes.
std::string wavAtATinyRate() {
    return patched("tone.wav", "fmt ", [](std::string& b, size_t at) {
        constexpr uint32_t rate = 28;
        putLittle(b, at + 12, rate, 4);     // samples a second
        putLittle(b, at + 16, rate * 2, 4); // bytes a second: 16-bit mono
    });
}

std::string repeated(char byte, size_t count) {
    return std::string(count, byte);
}

std::string noise(size_t size) {
    Numbers numbers;
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(numbers.next() >> 24);
    return bytes;
}

} // namespace

std::string DamagedMedia::fixtureBytes(const std::string& name) {
    std::ifstream in(fixture(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<DamagedMedia::Case> DamagedMedia::cases() {
    const auto from = [](const std::string& name) { return fixtureBytes(name); };
    std::vector<Case> made = {
        // Cut downloads.
        {"polowa.mp3", [=] { return cut(from("tone.mp3"), 0.5); }},
        {"poczatek.mp3", [=] { return from("long.mp3").substr(0, 3000); }},
        {"polowa-vbr.mp3", [=] { return cut(from("vbr-noheader.mp3"), 0.5); }},
        {"polowa.wav", [=] { return cut(from("tone.wav"), 0.5); }},
        {"naglowek.wav",
         [=] { return from("tone.wav").substr(0, from("tone.wav").find("data") + 8); }},
        {"polowa.wma", [=] { return cut(from("tone.wma"), 0.5); }},
        {"naglowek.wma", [=] { return cut(from("tone.wma"), 0.1); }},
        {"polowa.avi", [=] { return cut(from("clip.avi"), 0.5); }},
        {"naglowek.avi", [=] { return from("clip.avi").substr(0, 300); }},
        {"polowa.wmv", [=] { return cut(from("clip.wmv"), 0.5); }},
        {"trzy-czwarte.webm", [=] { return cut(from("clip.webm"), 0.75); }},
        {"pusty.mp3", [] { return std::string(); }},
        // Lying headers.
        {"dlugi-naglowek.wav", wavWithHugeDataSize},
        {"dlugi-naglowek.avi", aviWithHugeFrameCount},
        {"dlugi-naglowek.wma", [] { return asfSayingTenHours("tone.wma"); }},
        {"dlugi-naglowek.wmv", [] { return asfSayingTenHours("clip.wmv"); }},
        {"dlugi-naglowek.mp3", mp3WithHugeFrameCount},
        {"niska-czestotliwosc.wav", wavAtATinyRate},
        {"wolne-klatki.avi", aviWithSlowFrames},
        {"podwojna-dlugosc.avi", aviWithTwiceTheFrames},
        // Written with 3.1 s of preroll: the header's play duration counts 5.142 s.
        {"maly-preroll.wma", [] { return asfWithPreroll(1000); }},
        {"duzy-preroll.wma", [] { return asfWithPreroll(5000); }},
        // Swapped types: the contents decide, not the name.
        {"wav-jako.mp3", [=] { return from("tone.wav"); }},
        {"avi-jako.wma", [=] { return from("clip.avi"); }},
        {"mp3-jako.wav", [=] { return from("tone.mp3"); }},
        {"wmv-jako.avi", [=] { return from("clip.wmv"); }},
        {"tekst-jako.avi", [=] { return from("text.mp3"); }},
        // Junk around the frames.
        {"zera-po.mp3", [=] { return from("vbr-noheader.mp3") + repeated('\0', 200000); }},
        {"zera-przed.mp3", [=] { return repeated('\0', 200000) + from("tone.mp3"); }},
        {"szum.mp3", [] { return noise(20000); }},
    };
    for (const char* kind : {"tone.mp3", "tone.wav", "tone.wma", "clip.avi", "clip.wmv"}) {
        const std::string name(kind);
        const std::string stem = name.substr(0, name.find('.'));
        const std::string extension = name.substr(name.find('.'));
        made.push_back({stem + "-bity" + extension, [=] { return flipped(from(name), 0.005); }});
        made.push_back({stem + "-sieczka" + extension, [=] { return flipped(from(name), 0.05); }});
        made.push_back({stem + "-bity-naglowka" + extension, [=] {
                            return flipped(from(name).substr(0, 512), 0.05) +
                                   from(name).substr(512);
                        }});
        made.push_back(
            {stem + "-zerowy-poczatek" + extension, [=] { return zeroed(from(name), 0, 0.1); }});
        made.push_back(
            {stem + "-zerowy-srodek" + extension, [=] { return zeroed(from(name), 0.3, 0.7); }});
    }
    // Twenty seconds of pictures and sound, where a chunk within the first second claims 256 MiB.
    made.push_back({"long-bity.avi", [=] { return flipped(from("long.avi"), 0.005); }});
    return made;
}

std::string DamagedMedia::bytesOf(const std::string& name) {
    for (const Case& made : cases()) {
        if (made.name == name)
            return made.bytes();
    }
    return {};
}
