// --format json (JSON Lines) and json-array (one document): the array reads
// as one JSON document, batch or not, good lines or bad, and every value's
// hexadecimal field reads back to the very bits of the value printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "cli_run.h"
#include "scratch_dir.h"

namespace {

using namespace cli_test;

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Whether Python's json module reads `text` as one document holding a list
// of `count` objects.
bool OneJsonList(const std::string& text, std::size_t count) {
    gaunt::cli::ScratchDir dir;
    const std::string file = (dir.path() / "output.json").string();
    std::ofstream(file) << text;
    const std::string command =
        "python3 -c 'import json,sys; d=json.load(sys.stdin); "
        "sys.exit(0 if isinstance(d, list) and len(d) == " +
        std::to_string(count) + " and all(isinstance(o, dict) for o in d) else 1)' < '" + file + "'";
    return std::system(command.c_str()) == 0;
}

// Every "key":<number> with its "key_hex":"<text>" in `out`: both read back
// with strtold, and the hexadecimal text must give the same bits.
std::size_t CheckHexFields(const std::string& out) {
    std::size_t checked = 0;
    for (std::size_t at = out.find("\"value\":"); at != std::string::npos; at = out.find("\"value\":", at + 1)) {
        const long double value = std::strtold(out.c_str() + at + 8, nullptr);
        const std::size_t hex = out.find("\"value_hex\":\"", at);
        EXPECT_NE(hex, std::string::npos) << out;
        if (hex == std::string::npos) break;
        char* end = nullptr;
        const long double back = std::strtold(out.c_str() + hex + 13, &end);
        EXPECT_EQ(*end, '"') << out.substr(hex);
        EXPECT_TRUE(SameBits(back, value)) << out.substr(at, hex - at + 40);
        ++checked;
    }
    return checked;
}

bool HasPython() { return std::system("python3 -c 'import json' 2>/dev/null") == 0; }

TEST(JsonOutput, JsonArrayIsOneDocument) {
    if (!HasPython()) GTEST_SKIP() << "python3 is needed to read the JSON";
    // Zero, negative, tiny and large values, and a bad line in between.
    const std::string input =
        "0 1 0 1 0\n3 5 -2 4 5\n-1 1 1 1 0\nnot five numbers\n150 150 150 150 300\n"
        "0 150 -150 150 150\n1 2 1 1 2\n";
    const CliResult batch = RunCli({"coefficient", "--batch", "--format", "json-array"}, input);
    EXPECT_EQ(batch.status, 1) << "the bad line";
    EXPECT_TRUE(OneJsonList(batch.out, 6)) << batch.out;
    EXPECT_EQ(CheckHexFields(batch.out), 6u);
    EXPECT_TRUE(Contains(batch.out, "\"value\":0e+00,\"value_hex\":\"0x0p+0\"")) << batch.out;
    EXPECT_TRUE(Contains(batch.out, "\"value_hex\":\"-0x1.5555555555555556p-2\"")) << batch.out;

    // The same objects as JSON Lines, one a line.
    const CliResult lines = RunCli({"coefficient", "--batch", "--format", "json"}, input);
    std::string objects = batch.out.substr(2, batch.out.size() - 5);  // "[\n" ... "\n]\n"
    for (std::size_t at = objects.find(",\n"); at != std::string::npos; at = objects.find(",\n", at))
        objects.erase(at, 1);
    EXPECT_EQ(lines.out, objects + "\n");

    const CliResult empty = RunCli({"coefficient", "--batch", "--format", "json-array"}, "# nothing\n");
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "[\n]\n");
    EXPECT_TRUE(OneJsonList(empty.out, 0));

    const CliResult one = RunCli({"coefficient", "--format", "json-array", "--fraction", "0", "20", "10", "10", "10"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(OneJsonList(one.out, 1)) << one.out;
    EXPECT_EQ(CheckHexFields(one.out), 1u);
    EXPECT_TRUE(Contains(one.out, "\"exact\":\"323/470505135\"")) << one.out;

    const CliResult translation =
        RunCli({"translation", "0", "1", "1", "2", "1.75", "0.875", "0.5", "--format", "json-array"});
    EXPECT_EQ(translation.status, 0) << translation.err;
    EXPECT_TRUE(OneJsonList(translation.out, 1)) << translation.out;
}

// The translation coefficients' parts, as numbers and as hexadecimal texts.
TEST(JsonOutput, TranslationPartsReadBackFromTheirHexFields) {
    const CliResult run = RunCli({"translation", "0", "1", "1", "2", "1.75", "0.875", "0.5", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* part : {"A", "B"}) {
        const std::size_t numbers = run.out.find(std::string("\"") + part + "\":[");
        const std::size_t texts = run.out.find(std::string("\"") + part + "_hex\":[\"");
        ASSERT_NE(numbers, std::string::npos) << run.out;
        ASSERT_NE(texts, std::string::npos) << run.out;
        char* end = nullptr;
        const long double real = std::strtold(run.out.c_str() + numbers + 5, &end);
        const long double imag = std::strtold(end + 1, nullptr);
        const long double hexReal = std::strtold(run.out.c_str() + texts + 10, &end);
        ASSERT_EQ(std::string(end, 3), "\",\"") << run.out;
        const long double hexImag = std::strtold(end + 3, &end);
        EXPECT_EQ(*end, '"') << run.out;
        EXPECT_TRUE(SameBits(real, hexReal)) << part << " " << run.out;
        EXPECT_TRUE(SameBits(imag, hexImag)) << part << " " << run.out;
    }
}

}  // namespace
