#pragma once
// Entry points of the fuzz targets. Each takes bytes from outside the
// program and drives one reader or decoder with them, checking what must
// hold for any input. The libFuzzer main (engine/FuzzerMain.cpp) calls one of
// them per executable; the regression test of the normal build replays every
// stored input through the same function.
//
// A broken expectation goes through FuzzFail: under libFuzzer it aborts (a
// crash with the message), under the regression test it is a test failure.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

using Entry = int (*)(const std::uint8_t *data, std::size_t size);

struct Target {
    const char *name;  // folder name under corpus/ and regressions/, executable fuzz_<name>
    Entry entry;
};

// Every target, in the order tests/fuzz/run runs them.
const std::vector<Target> &Targets();

// Reports a broken expectation. The default handler prints the message and
// aborts; tests install their own.
void FuzzFail(const std::string &message);
void SetFailHandler(std::function<void(const std::string &)> handler);

#define FUZZ_EXPECT(cond, message)                                                        \
    do {                                                                                  \
        if (!(cond))                                                                      \
            ::fuzz::FuzzFail(std::string(__FILE__ ":") + std::to_string(__LINE__) + ": " \
                             + (message) + " [" #cond "]");                               \
    } while (0)

// A private folder for files the targets write, removed at exit. Under
// /dev/shm when it exists, so writing stays cheap.
const std::string &ScratchFolder();

// The entry functions.
int FuzzLinkReplies(const std::uint8_t *data, std::size_t size);
int FuzzReceiveRing(const std::uint8_t *data, std::size_t size);
int FuzzKobUploadFile(const std::uint8_t *data, std::size_t size);
int FuzzZevUploadFile(const std::uint8_t *data, std::size_t size);
int FuzzUploadReplies(const std::uint8_t *data, std::size_t size);
int FuzzLanguageFile(const std::uint8_t *data, std::size_t size);
int FuzzNumberParsers(const std::uint8_t *data, std::size_t size);
int FuzzNumberTextRoundTrip(const std::uint8_t *data, std::size_t size);
int FuzzKobReportFile(const std::uint8_t *data, std::size_t size);
int FuzzZevTestFile(const std::uint8_t *data, std::size_t size);
int FuzzLogoImport(const std::uint8_t *data, std::size_t size);
int FuzzPictureDecoding(const std::uint8_t *data, std::size_t size);
int FuzzZevReport(const std::uint8_t *data, std::size_t size);
int FuzzKobReport(const std::uint8_t *data, std::size_t size);

} // namespace fuzz
