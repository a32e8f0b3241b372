#include "cli/output.h"
#include "json_reader.h"
#include "library/sql.h"
#include "library/snapshot.h"
#include "library/store.h"
#include "library/test_library.h"
#include "platform/cp1251.h"
#include "settings/default_settings.h"
#include "settings/settings_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <functional>
#include <map>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dravik {
namespace {

using testing::bytesWith;
using testing::fileContent;
using testing::giveToOrdinaryUser;
using testing::readJson;
using testing::TempFolder;

// Where the child's standard output goes.
enum class Stdout { File, DevFull, Closed, PipeWithoutReader };

struct CliCall {
    CliCall(std::string inFolder, std::vector<std::string> arguments)
        : folder(std::move(inFolder)), args(std::move(arguments)) {}

    std::string folder;
    std::vector<std::string> args;
    Stdout out = Stdout::File;
    bool ignoreSigpipe = false;
    std::string tmpdir;
    /// Standard error into the same file as standard output, as "2>&1" puts it.
    bool errorsWithOutput = false;
    /// Where the user's Dravik folder lies: by default a place that holds
    /// none, so that the machine's own settings stay out.
    std::string xdgConfigHome = "/nonexistent/config";
    std::optional<std::string> home;
    /// Run as an ordinary user, dropped to after the files are opened.
    bool asOrdinaryUser = false;
    /// The name of the file where the program meets a failure of the
    /// standard library of the kind planted (dravik_cli_planted only).
    std::optional<std::pair<std::string, std::string>> planted;
};

struct CliRun {
    int status = -1; ///< the exit status, or -1 when a signal ended it
    int signal = 0;
    std::string out;
    std::string err;
};

// Runs dravik-cli as the call says, standard output and error captured.
CliRun runCli(const CliCall& call) {
    TempFolder capture;
    const std::string outPath = capture.file("out");
    const std::string errPath = capture.file("err");
    int pipeEnds[2] = {-1, -1};
    if (call.out == Stdout::PipeWithoutReader) {
        if (::pipe(pipeEnds) != 0)
            throw std::runtime_error("no pipe");
        // Closed before the child starts, so that its first write finds no reader.
        ::close(pipeEnds[0]);
    }

    const pid_t child = ::fork();
    if (child == 0) {
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int out = -1;
        switch (call.out) {
        case Stdout::File:
            out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            break;
        case Stdout::DevFull:
            out = ::open("/dev/full", O_WRONLY);
            break;
        case Stdout::Closed:
            break;
        case Stdout::PipeWithoutReader:
            out = pipeEnds[1];
            break;
        }
        if (err < 0 || ::chdir(call.folder.c_str()) != 0)
            ::_exit(127);
        ::dup2(call.errorsWithOutput && out >= 0 ? out : err, STDERR_FILENO);
        if (out >= 0)
            ::dup2(out, STDOUT_FILENO);
        else
            ::close(STDOUT_FILENO);
        if (call.asOrdinaryUser && ::geteuid() == 0 &&
            (::setgid(testing::kOrdinaryUserId) != 0 || ::setuid(testing::kOrdinaryUserId) != 0))
            ::_exit(127);
        std::signal(SIGPIPE, call.ignoreSigpipe ? SIG_IGN : SIG_DFL);
        if (!call.tmpdir.empty())
            ::setenv("TMPDIR", call.tmpdir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", call.xdgConfigHome.c_str(), 1);
        if (call.home)
            ::setenv("HOME", call.home->c_str(), 1);
        std::string program = DRAVIK_CLI_PATH;
        if (call.planted) {
            program = DRAVIK_CLI_PLANTED_PATH;
            ::setenv("DRAVIK_PLANT_AT", call.planted->first.c_str(), 1);
            ::setenv("DRAVIK_PLANT", call.planted->second.c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(program.data());
        std::vector<std::string> copies(call.args);
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    CliRun run;
    int raw = 0;
    ::waitpid(child, &raw, 0);
    if (WIFEXITED(raw))
        run.status = WEXITSTATUS(raw);
    else if (WIFSIGNALED(raw))
        run.signal = WTERMSIG(raw);
    run.out = fileContent(outPath);
    run.err = fileContent(errPath);
    if (run.out == "<missing>")
        run.out.clear();
    return run;
}

CliRun runCli(const std::string& folder, std::vector<std::string> args) {
    return runCli(CliCall{folder, std::move(args)});
}

std::string pasportModule() {
    std::string date("\x67\x03\x0F\x0C\x05", 5);
    return bytesWith(512, {{0, "SN123456"},
                           {19, date},
                           {128, "2F"},
                           {130, "MODEL-X"},
                           {174, "\x34\x12"},
                           {505, "Q8v01"}});
}

std::string romImage(std::string_view storedCode, std::uint16_t checksum) {
    std::string bytes = bytesWith(131072, {{96, storedCode}, {4000, "DISK"}});
    bytes[131070] = static_cast<char>(checksum & 0xFF);
    bytes[131071] = static_cast<char>(checksum >> 8);
    return bytes;
}

// A drive folder at folder below start: a passport module of the serial and a
// ROM image of the checksum.
void writeDrive(const TempFolder& start, const std::string& folder, std::string_view serial,
                std::uint16_t romChecksum) {
    std::string module = pasportModule();
    module.replace(0, serial.size(), serial);
    start.write(folder + "/pasport.rpm", module);
    start.write(folder + "/rom.rpm", romImage("AV4M10Z9", romChecksum));
}

std::string loader(std::string_view storedCode, std::uint16_t romChecksum) {
    std::string bytes = bytesWith(131584 + 16, {{608, storedCode}});
    bytes[131582] = static_cast<char>(romChecksum & 0xFF);
    bytes[131583] = static_cast<char>(romChecksum >> 8);
    bytes[bytes.size() - 2] = '\x0A';
    return bytes;
}

const char* const kCheckLdrRows = "Check sum ROM in LDR     :1A2B\n"
                                  "Check sum LDR            :000A\n"
                                  "Code FW                  :VAM4019Z\n"
                                  "Family                   :2F_Ares 64\n"
                                  "Status                   :Program A - Main\n";

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override { start.write("Dravik.ini", defaultSettingsContent()); }

    TempFolder start;
    TempFolder drive;
};

TEST_F(CliTest, PasportPrintsRowsAndWritesTheReportThatSaveAllWrites) {
    drive.write("pasport.rpm", pasportModule());
    CliRun run = runCli(start.path(), {"pasport", drive.path(), "--report", "out.txt"});

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Family                   :Ares 64\n"
                       "Name                     :\n"
                       "Model                    :MODEL-X\n"
                       "Model 1                  :\n"
                       "Code FW                  :\n"
                       "Serial                   :SN123456                        \n"
                       "Ata                      :\n"
                       "Size                     :\n"
                       "LBA                      :0\n"
                       "Date (Time)              :15.3.2003 (12:5)\n"
                       "Alphabetic value         :\n"
                       "PCBA Pn. IDE Label       :\n"
                       "PCBA Config              :\n"
                       "Unique                   :\n"
                       "HDA Module               :\n"
                       "None1                    :\n"
                       "Cod                      :4660\n"
                       "None                     :\n"
                       "+5V                      :\n"
                       "+12V                     :\n"
                       "Ver. Module              :Q8v01                           \n");
    EXPECT_TRUE(fileContent(start.file("out.txt"))
                    .starts_with("Family                   :Ares 64\r\n"
                                 "Name                     :\r\n"
                                 "Model                    :MODEL-X\r\n"));
    EXPECT_EQ(fileContent(start.file("out.txt")).size(), run.out.size() + 21);
    EXPECT_EQ(run.err, drive.file("pasport.rpm") + " Q8v01\n");
}

TEST_F(CliTest, PassportIsTheSameCommandAndFolderDefaultsToTheCurrentDirectory) {
    std::string sub = start.makeFolder("drive one");
    start.write("drive one/pasport.rpm", pasportModule());

    CliRun relative = runCli(start.path(), {"passport", "drive one"});
    CliRun here = runCli(sub, {"pasport"});

    EXPECT_EQ(relative.status, 0) << relative.err;
    EXPECT_TRUE(relative.out.starts_with("Family                   :Ares 64\n"));
    // Dravik.ini is read from the folder the command runs in, not the drive folder.
    EXPECT_EQ(here.status, 0) << here.err;
    EXPECT_EQ(here.out, "Family                   :Default\n");
}

TEST_F(CliTest, CheckRomAndSpecificationPrintTheirRows) {
    drive.write("a.rpm", romImage("AV4M10Z9", 0xABCD));
    drive.write("b.RPM", romImage("BV4M10Z9", 0x0012));
    drive.write("table.rpm",
                bytesWith(2048, {{0, "version"}, {12, "123"}, {64, "TRACKS"}, {76, "1024"}}));

    CliRun rom = runCli(start.path(), {"check-rom", drive.path(), "--report=rom.txt"});
    CliRun table = runCli(start.path(), {"specification", drive.path()});

    ASSERT_EQ(rom.status, 0) << rom.err;
    EXPECT_EQ(rom.out, "File Name                :a.rpm\n"
                       "Code FW                  :VAM4019Z\n"
                       "Check sum ROM            :ABCD\n"
                       "Status                   :Program A - Main\n"
                       "File Name                :b.RPM\n"
                       "Code FW                  :VBM4019Z\n"
                       "Check sum ROM            :0012\n"
                       "Status                   :Program B - Additional\n");
    EXPECT_EQ(fileContent(start.file("rom.txt")),
              "File Name                :a.rpm\r\n"
              "Code FW                  :VAM4019Z\r\n"
              "Check sum ROM            :ABCD\r\n"
              "Status                   :Program A - Main\r\n"
              "File Name                :b.RPM\r\n"
              "Code FW                  :VBM4019Z\r\n"
              "Check sum ROM            :0012\r\n"
              "Status                   :Program B - Additional\r\n");
    ASSERT_EQ(table.status, 0) << table.err;
    std::string emptyRecords;
    for (int i = 0; i < 29; ++i)
        emptyRecords += "                         :\n";
    EXPECT_EQ(table.out, "Specification            :version 123\n"
                         "TRACKS                   :1024\n" +
                             emptyRecords);
    EXPECT_EQ(table.err, drive.file("table.rpm") + " version 123\n");
}

TEST_F(CliTest, CheckLdrPrintsTheFiveRows) {
    std::string path = drive.write("x.ldr", loader("AV4M10Z9", 0x1A2B));
    CliRun run = runCli(start.path(), {"check-ldr", path});

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kCheckLdrRows);
    EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, RenameLdrPrintsTheNewPathAndNeverReplacesAFile) {
    std::string bytes = loader("AV4M10Z9", 0x1A2B);
    drive.write("x.ldr", bytes);
    drive.write("y.ldr", bytes);

    CliRun first = runCli(drive.path(), {"rename-ldr", "x.ldr"});
    CliRun second = runCli(drive.path(), {"rename-ldr", "y.ldr"});
    CliRun again = runCli(drive.path(), {"rename-ldr", "1A2B_VAM4019Z.ldr"});

    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, drive.file("1A2B_VAM4019Z.ldr") + "\n");
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err,
              "dravik-cli: y.ldr: A file named \"1A2B_VAM4019Z.ldr\" already exists.\n");
    EXPECT_EQ(fileContent(drive.file("1A2B_VAM4019Z.ldr")), bytes);
    EXPECT_EQ(fileContent(drive.file("y.ldr")), bytes);
    // A loader that already bears its name is as wanted.
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "dravik-cli: 1A2B_VAM4019Z.ldr: The loader already bears the name "
                         "\"1A2B_VAM4019Z.ldr\"\n");
}

TEST_F(CliTest, CyrillicNamesAndValuesArePrintedAsUtf8AndReportedInWindows1251) {
    // [Mod] 2F=Арес 64, [2F] Серия=S0,8, no [CL]: Check ROM's status is "Неопределён".
    start.write("Dravik.ini",
                "[Mod]\r\n2F=\xC0\xF0\xE5\xF1 64\r\n[2F]\r\n\xD1\xE5\xF0\xE8\xFF=S0,8\r\n");
    // АБВГёЁ, the unassigned 0x98 and я.
    drive.write(
        "pasport.rpm",
        bytesWith(512, {{0, "\xC0\xC1\xC2\xC3\xB8\xA8\x98\xFF"}, {128, "2F"}, {505, "Q8v01"}}));
    drive.write("rom.rpm", romImage("AV4M10Z9", 0xABCD));

    CliRun pasport = runCli(start.path(), {"pasport", drive.path(), "--report", "r.txt"});
    CliRun rom = runCli(start.path(), {"check-rom", drive.path()});
    CliRun json = runCli(start.path(), {"pasport", drive.path(), "--format", "json"});

    ASSERT_EQ(pasport.status, 0) << pasport.err;
    ASSERT_NO_THROW(EXPECT_EQ(readJson(json.out)[0]["rows"][1]["source"]["entry"].text,
                              "[2F] Серия=S0,8"))
        << json.out;
    EXPECT_EQ(pasport.out, "Family                   :Арес 64\n"
                           "Серия                    :АБВГёЁ\xC2\x98я                        \n");
    EXPECT_EQ(fileContent(start.file("r.txt")),
              "Family                   :\xC0\xF0\xE5\xF1 64\r\n"
              "\xD1\xE5\xF0\xE8\xFF                    :\xC0\xC1\xC2\xC3\xB8\xA8\x98\xFF"
              "                        \r\n");
    EXPECT_EQ(rom.out, "File Name                :rom.rpm\n"
                       "Code FW                  :VAM4019Z\n"
                       "Check sum ROM            :ABCD\n"
                       "Status                   :Неопределён\n");
}

// Into a file the rows go in blocks; each input's end, and every line on
// standard error, hands them over first, so that "2>&1" keeps the order.
TEST_F(CliTest, SeveralInputsAreHeadedInOrderAndTheWorstStatusWins) {
    drive.write("Dravik.ini", defaultSettingsContent());
    drive.write("a.ldr", loader("AV4M10Z9", 0x1A2B));
    drive.write("b.ldr", loader("AV4M10Z9", 0x1A2B));

    CliCall together{drive.path(), {"check-ldr", "a.ldr", "gone.ldr", "b.ldr", "gone2.ldr"}};
    together.errorsWithOutput = true;
    CliRun text = runCli(drive.path(), together.args);
    CliRun both = runCli(together);
    // The last input is good: the worst status still wins.
    CliRun tsv = runCli(drive.path(), {"check-ldr", "a.ldr", "gone.ldr", "b.ldr", "--format=tsv"});
    CliRun good = runCli(drive.path(), {"check-ldr", "a.ldr", "b.ldr"});

    const std::string a = std::string("==> a.ldr <==\n") + kCheckLdrRows + "\n==> gone.ldr <==\n";
    const std::string b =
        std::string("\n==> b.ldr <==\n") + kCheckLdrRows + "\n==> gone2.ldr <==\n";
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out, a + b);
    EXPECT_EQ(text.err, "dravik-cli: gone.ldr: File not found.\n"
                        "dravik-cli: gone2.ldr: File not found.\n");
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(both.out, a + "dravik-cli: gone.ldr: File not found.\n" + b +
                            "dravik-cli: gone2.ldr: File not found.\n");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(tsv.status, 1);
    EXPECT_TRUE(tsv.out.starts_with("a.ldr\tCheck sum ROM in LDR\t1A2B\n"
                                    "a.ldr\tCheck sum LDR\t000A\n"))
        << tsv.out;
    EXPECT_TRUE(tsv.out.ends_with("b.ldr\tStatus\tProgram A - Main\n")) << tsv.out;
}

// On a terminal each row shows as it is appended, not at the input's end,
// even a json row, which no line break ends until the next row.
TEST(PrinterOnATerminal, ShowsEachRowAsItIsAppended) {
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_TRUE(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
    std::FILE* stream = std::fopen(::ptsname(terminal), "w");
    ASSERT_NE(stream, nullptr);
    cli::StandardOutput out(stream);
    cli::Printer printer(out, cli::Format::Json, cli::Command::CheckLdr, 1);
    ResultList rows;
    printer.beginInput("a.ldr", rows);
    rows.setObserver(&printer);
    rows.append("Status", "Program A - Main");
    // What the terminal shows, read until the row's end has come or 10 s passed.
    std::string shown;
    char block[256];
    pollfd wait{terminal, POLLIN, 0};
    for (ssize_t n = 0; !shown.ends_with('}') && ::poll(&wait, 1, 10000) == 1 &&
                        (n = ::read(terminal, block, sizeof block)) > 0;)
        shown.append(block, static_cast<std::size_t>(n));
    EXPECT_TRUE(shown.ends_with("{\"name\": \"Status\", \"value\": \"Program A - Main\"}"))
        << shown;
    rows.setObserver(nullptr);
    std::fclose(stream);
    ::close(terminal);
}

TEST_F(CliTest, CheckSettingsNamesEachProblemWithItsLineAndExitsWithOneOnAnError) {
    // A family section twice, a field past the module, a type letter that is
    // none, and a program class saved in UTF-8 (Программа).
    const std::string broken = "[Mod]\r\n2F=Ares 64\r\n[2F]\r\nSerial=S0,8\r\nVer=S508,5\r\n"
                               "Cod=Q174,2\r\n[2F]\r\nSerial=S8,8\r\n[CL]\r\n"
                               "A=\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC"
                               "\xD0\xB0\r\n";
    start.write("Dravik.ini", broken);
    drive.write("Dravik.ini", defaultSettingsContent());
    const std::string brokenOut =
        "Dravik.ini:5: error: [2F] Ver=S508,5: bytes 508 to 512 reach past the 512-byte module; "
        "only 4 are read\n"
        "Dravik.ini:6: error: [2F] Cod=Q174,2: the type \"Q\" is not S, # or D; the passport "
        "shows \"Error Code.....(Q)\" and no value\n"
        "Dravik.ini:7: warning: section [2F] repeats [2F] of line 3: only the first is read, this "
        "one is ignored\n"
        "Dravik.ini:10: error: [CL] UTF-8 text, not Windows-1251: \"A=Программа\" reads as "
        "\"A=РџСЂРѕРіСЂР°РјРјР°\"\n"
        "3 errors, 1 warning\n";
    const std::string defaults = drive.file("Dravik.ini");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"check-settings"}, 1, brokenOut, ""},
        {{"check-settings", defaults},
         0,
         "no problems\n",
         ""},
        {{"check-settings", "none.ini"}, 1, "", "dravik-cli: none.ini: File not found.\n"},
    };
    for (const Case& c : cases) {
        CliRun run = runCli(start.path(), c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }

    CliRun json = runCli(start.path(), {"check-settings", "--format", "json"});
    const testing::JsonValue problems = readJson(json.out);
    ASSERT_EQ(problems.items.size(), 4u);
    EXPECT_EQ(problems[3]["path"].text, "Dravik.ini");
    EXPECT_EQ(problems[3]["line"].text, "10");
    EXPECT_EQ(problems[3]["severity"].text, "error");
    EXPECT_TRUE(problems[3]["message"].text.starts_with("[CL] UTF-8 text"));
    drive.write("empty.ini", "");
    EXPECT_EQ(runCli(drive.path(), {"check-settings", "--format=json", "empty.ini"}).out, "[]\n");
    // The check only reads.
    EXPECT_EQ(fileContent(start.file("Dravik.ini")), broken);
}

TEST_F(CliTest, TsvEscapesTabsLineBreaksAndBackslashesAndKeepsTrailingBlanks) {
    start.write("Dravik.ini", "[00]\r\nTab\tKey=S0,9\r\nPlain=S16,4\r\n");
    drive.write("p.rpm", bytesWith(512, {{0, "a\tb\nc\rd\\e"}, {16, "ok"}, {505, "Q8v01"}}));

    CliRun run = runCli(start.path(), {"pasport", drive.path(), "--format=tsv"});

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Family \tDefault\n"
                       "Tab\\tKey\ta\\tb\\nc\\rd\\\\e                       \n"
                       "Plain\tok\n");
}

// A text field keeps the blanks that fill it, the family's name ends in one;
// --trim drops them in every format, and the report keeps them.
TEST_F(CliTest, TrimDropsTrailingBlanksInEveryFormatButNotInTheReport) {
    start.write("Dravik.ini", "[00]\r\nSerial=S0,3\r\n");
    drive.write("p.rpm", bytesWith(512, {{0, "SN1"}, {505, "Q8v01"}}));
    const std::string blanks(29, ' ');
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"text", {"Family                   :Default\nSerial                   :SN1\n"}},
        {"tsv", {"Family\tDefault\nSerial\tSN1\n"}},
        {"json",
         {"{\"name\": \"Family\", \"value\": \"Default\",", "{\"name\": \"Serial\", \"value\": \"SN1\","}},
    };
    for (const auto& [format, pieces] : cases) {
        CliRun run = runCli(start.path(), {"pasport", drive.path(), "--trim", "--format", format,
                                           "--report", "r.txt"});
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& piece : pieces)
            EXPECT_NE(run.out.find(piece), std::string::npos) << format << ": " << run.out;
        EXPECT_EQ(fileContent(start.file("r.txt")),
                  "Family                   :Default\r\nSerial                   :SN1" + blanks +
                      "\r\n");
    }
    CliRun untrimmed = runCli(start.path(), {"pasport", drive.path(), "--format", "tsv"});
    EXPECT_EQ(untrimmed.out, "Family \tDefault\nSerial\tSN1" + blanks + "\n");
}

// Every byte a value can hold: a module whose bytes 1 to 255 stand at offsets
// 1 to 255, read by eight text fields, under names with quotes, backslashes
// and control characters.
TEST_F(CliTest, JsonIsValidForEveryByteAndForNativeNamesThatAreNotUtf8) {
    std::string layout = "[00]\r\n\"q\\b\x01\x7F\x98\xFF\tx=S1,32\r\n";
    for (int field = 1; field < 8; ++field)
        layout += "F" + std::to_string(field) + "=S" + std::to_string(1 + 32 * field) + ",32\r\n";
    start.write("Dravik.ini", layout);
    std::string bytes(512, '\0');
    for (int i = 1; i < 256; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(i);
    bytes.replace(505, 5, "Q8v01");
    drive.write("p.rpm", bytes);
    const std::string odd = start.makeFolder("\xFF\xFE odd");

    CliRun run = runCli(start.path(), {"pasport", drive.path(), odd, "--format", "json"});

    EXPECT_EQ(run.status, 0) << run.err;
    testing::JsonValue json;
    ASSERT_NO_THROW(json = readJson(run.out)) << run.out;
    ASSERT_EQ(json.items.size(), 2u);
    const testing::JsonValue& first = json[0];
    EXPECT_EQ(first["path"].text, drive.path());
    EXPECT_EQ(first["title"].text, drive.file("p.rpm") + " Q8v01");
    EXPECT_EQ(first["error"].kind, testing::JsonValue::Kind::Null);
    ASSERT_EQ(first["rows"].items.size(), 9u);
    EXPECT_EQ(first["rows"][0]["name"].text, "Family ");
    EXPECT_EQ(first["rows"][0]["value"].text, "Default");
    EXPECT_EQ(first["rows"][1]["name"].text, "\"q\\b\x01\x7F\xC2\x98я\tx");
    std::string values;
    for (std::size_t row = 1; row < 9; ++row)
        values += first["rows"][row]["value"].text;
    std::string expected;
    for (int i = 1; i < 256; ++i)
        expected += toUtf8(std::string(1, static_cast<char>(i)));
    EXPECT_EQ(values, expected);
    EXPECT_NE(values.find("\x07\x08\t\n\x0B\x0C\r\x0E"), std::string::npos);
    EXPECT_NE(values.find("АБВ"), std::string::npos);
    // The folder's name is not UTF-8: its bytes become U+FFFD.
    EXPECT_EQ(json[1]["path"].text, start.path() + "/\xEF\xBF\xBD\xEF\xBF\xBD odd");
    EXPECT_EQ(json[1]["title"].kind, testing::JsonValue::Kind::Null);
    EXPECT_EQ(json[1]["messages"][0].text,
              "no passport module (a .rpm file of 512 bytes marked Q8)");
}

// Each row that a file gave names its bytes and entry; a row without one
// carries no "source", and text and tsv say nothing of it.
TEST_F(CliTest, JsonRowsCarryTheirSource) {
    drive.write("pasport.rpm", pasportModule());
    drive.write("rom.rpm", romImage("AV4M10z9", 0xABCD));

    CliRun pasport = runCli(start.path(), {"pasport", drive.path(), "--format", "json"});
    CliRun rom = runCli(start.path(), {"check-rom", drive.path(), "--format", "json"});

    testing::JsonValue json;
    ASSERT_NO_THROW(json = readJson(pasport.out)) << pasport.out;
    const testing::JsonValue& serial = json[0]["rows"][5]["source"];
    EXPECT_EQ(json[0]["rows"][5]["name"].text, "Serial");
    EXPECT_EQ(serial["file"].text, drive.file("pasport.rpm"));
    EXPECT_EQ(serial["offset"].text, "0");
    EXPECT_EQ(serial["length"].text, "8");
    EXPECT_EQ(serial["bytes"].text, "534E313233343536");
    EXPECT_EQ(serial["entry"].text, "[2F] Serial=S0,8");

    ASSERT_NO_THROW(json = readJson(rom.out)) << rom.out;
    const testing::JsonValue& rows = json[0]["rows"];
    ASSERT_EQ(rows.items.size(), 4u);
    // The code lacks its mark "Z": no code, so nothing to point at.
    EXPECT_EQ(rows[1].members.count("source"), 0u);
    EXPECT_EQ(rows[2]["source"]["bytes"].text, "CDAB");
    EXPECT_EQ(rows[2]["source"]["offset"].text, "131070");
    EXPECT_EQ(rows[3].members.count("source"), 0u);

    for (const char* format : {"text", "tsv"}) {
        CliRun plain = runCli(start.path(), {"pasport", drive.path(), "--format", format});
        EXPECT_EQ(plain.out.find("Serial=S0,8"), std::string::npos) << format;
    }
}

TEST_F(CliTest, JsonCarriesErrorsAndRenames) {
    drive.write("x.ldr", loader("AV4M10Z9", 0x1A2B));

    CliRun run = runCli(drive.path(), {"rename-ldr", "x.ldr", "gone.ldr", "--format", "json"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "[\n"
                       "  {\n"
                       "    \"path\": \"x.ldr\",\n"
                       "    \"rows\": [],\n"
                       "    \"title\": null,\n"
                       "    \"messages\": [],\n"
                       "    \"error\": null,\n"
                       "    \"newPath\": \"" +
                           drive.file("1A2B_VAM4019Z.ldr") +
                           "\"\n"
                           "  },\n"
                           "  {\n"
                           "    \"path\": \"gone.ldr\",\n"
                           "    \"rows\": [],\n"
                           "    \"title\": null,\n"
                           "    \"messages\": [],\n"
                           "    \"error\": \"File not found.\",\n"
                           "    \"newPath\": null\n"
                           "  }\n"
                           "]\n");
}

TEST_F(CliTest, ErrorsNameTheInputTheLayoutEntryAndTheReport) {
    start.write("Dravik.ini",
                "[Mod]\r\n2F=Ares 64\r\n[2F]\r\nSerial=S0,8\r\nCod=#x,4\r\nModel=S130,14\r\n");
    drive.write("pasport.rpm", pasportModule());
    start.write("r.txt", "old report");

    CliRun run = runCli(start.path(), {"pasport", drive.path(), "--report", "r.txt"});
    CliRun report = runCli(start.path(), {"check-rom", drive.path(), "--report", "no/such/r.txt"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, drive.file("pasport.rpm") + " Q8v01\n" + "dravik-cli: " + drive.path() +
                           ": 'x' is not a valid integer value in [2F] Cod=#x,4\n");
    EXPECT_EQ(run.out, "Family                   :Ares 64\n"
                       "Serial                   :SN123456                        \n");
    EXPECT_EQ(fileContent(start.file("r.txt")), "Family                   :Ares 64\r\n"
                                                "Serial                   :SN123456"
                                                "                        \r\n");
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.err, "dravik-cli: " + drive.path() +
                              ": no ROM image (a .rpm file of 131072 bytes holding DISK)\n"
                              "dravik-cli: no/such/r.txt: File not found.\n");
}

TEST_F(CliTest, NothingFoundSaysSoOnceAndIsNoError) {
    drive.write("other.rpm", std::string(2048, 'x'));
    const std::pair<const char*, std::string> cases[] = {
        {"pasport", "no passport module (a .rpm file of 512 bytes marked Q8)"},
        {"check-rom", "no ROM image (a .rpm file of 131072 bytes holding DISK)"},
        {"specification",
         "no specification module (a .rpm file of 2048 bytes beginning with version)"},
    };
    for (const auto& [command, line] : cases) {
        CliRun run = runCli(start.path(), {command, drive.path()});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_EQ(run.err, "dravik-cli: " + drive.path() + ": " + line + "\n") << command;
    }
}

TEST_F(CliTest, AMissingOrEmptySettingsFileIsToldOnceWithTheFix) {
    drive.write("pasport.rpm", pasportModule());
    TempFolder bare;
    TempFolder empty;
    empty.write("Dravik.ini", "");
    const std::string fix = "; going on without settings (make the default one with "
                            "'dravik-cli default-settings --output Dravik.ini')\n";

    CliRun missing = runCli(bare.path(), {"pasport", drive.path(), drive.path()});
    CliRun blank = runCli(empty.path(), {"check-ldr", "--format", "tsv", "nothing.ldr"});
    CliRun unused = runCli(bare.path(), {"specification", drive.path()});

    EXPECT_EQ(missing.status, 0);
    EXPECT_TRUE(missing.err.starts_with("dravik-cli: Dravik.ini not found in " + bare.path() +
                                        " nor in /nonexistent/config/dravik" + fix +
                                        drive.file("pasport.rpm")))
        << missing.err;
    EXPECT_EQ(missing.err.find("not found in", missing.err.find("not found in") + 1),
              std::string::npos)
        << "told once";
    EXPECT_EQ(missing.out, "==> " + drive.path() +
                               " <==\nFamily                   :Default\n\n==> " + drive.path() +
                               " <==\nFamily                   :Default\n");
    EXPECT_EQ(blank.err, "dravik-cli: Dravik.ini of " + empty.path() + " is empty" + fix +
                             "dravik-cli: nothing.ldr: File not found.\n");
    EXPECT_EQ(unused.err.find("Dravik.ini"), std::string::npos);
}

// --settings, else Dravik.ini of the current directory, else that of the
// user's Dravik folder, else none, said once with every place looked in.
TEST_F(CliTest, SettingsAreLookedForInOrderAndTheWarningNamesEveryPlace) {
    TempFolder config;
    TempFolder home;
    TempFolder bare;
    config.makeFolder("dravik");
    config.write("dravik/Dravik.ini", "[Mod]\r\n2F=From XDG_CONFIG_HOME\r\n");
    home.makeFolder(".config");
    home.makeFolder(".config/dravik");
    home.write(".config/dravik/DRAVIK.INI", "[Mod]\r\n2F=From HOME\r\n");
    home.write("named.ini", "[Mod]\r\n2F=Named\r\n");
    drive.write("pasport.rpm", pasportModule());
    const std::string fix = "; going on without settings (make the default one with "
                            "'dravik-cli default-settings --output Dravik.ini')\n";
    const struct {
        std::string folder;
        std::vector<std::string> settings;
        std::string xdgConfigHome;
        std::string home;
        std::string family;
        std::string warning;
    } cases[] = {
        {start.path(), {"--settings", home.file("named.ini")}, config.path(), "", "Named", ""},
        {start.path(), {}, config.path(), home.path(), "Ares 64", ""},
        {bare.path(), {}, config.path(), home.path(), "From XDG_CONFIG_HOME", ""},
        {bare.path(), {}, "", home.path(), "From HOME", ""},
        {bare.path(), {}, "relative", home.path(), "From HOME", ""},
        {bare.path(), {}, "/nowhere", home.path(), "Default",
         "dravik-cli: Dravik.ini not found in " + bare.path() + " nor in /nowhere/dravik" + fix},
        {bare.path(), {}, "", "relative", "Default",
         "dravik-cli: Dravik.ini not found in " + bare.path() +
             " (No user folder: neither XDG_CONFIG_HOME nor HOME is an absolute path)" + fix},
    };
    for (const auto& c : cases) {
        CliCall call{c.folder, {"pasport", drive.path()}};
        call.args.insert(call.args.end(), c.settings.begin(), c.settings.end());
        call.xdgConfigHome = c.xdgConfigHome;
        call.home = c.home;
        CliRun run = runCli(call);
        EXPECT_EQ(run.status, 0) << c.family;
        EXPECT_TRUE(run.out.starts_with("Family                   :" + c.family + "\n")) << run.out;
        EXPECT_EQ(run.err, c.warning + drive.file("pasport.rpm") + " Q8v01\n") << c.family;
    }
}

TEST_F(CliTest, SettingsCanComeFromAnotherFileThatMustExist) {
    TempFolder other;
    TempFolder tmp;
    other.write("families.conf", "[Mod]\r\n2F=Other name\r\n");
    drive.write("pasport.rpm", pasportModule());

    CliCall call{start.path(),
                 {"pasport", drive.path(), "--settings", other.file("families.conf")}};
    // The file is read in place: no temporary folder is needed.
    call.tmpdir = tmp.file("missing");
    CliRun run = runCli(call);
    CliRun missing = runCli(start.path(), {"pasport", drive.path(), "--settings", "nowhere.ini"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Family                   :Other name\n");
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "dravik-cli: nowhere.ini: File not found.\n");
}

TEST_F(CliTest, ASettingsFileOverItsCapacityIsRefusedBeforeItIsRead) {
    // A sparse file of 1 GiB: read whole, it would cost seconds and a gigabyte.
    TempFolder large;
    const std::string big = large.write("Dravik.ini", "[Mod]\r\n");
    std::filesystem::resize_file(big, std::uintmax_t{1} << 30);
    drive.write("pasport.rpm", pasportModule());
    const std::string why = "Cannot open file \"" + big +
                            "\". It is 1073741824 bytes, over the 1048576 bytes a "
                            "settings file may hold.\n";
    const struct {
        std::string folder;
        std::vector<std::string> args;
        int status;
        std::string label;
    } cases[] = {
        {large.path(), {"pasport", drive.path()}, 1, "Dravik.ini"},
        {start.path(), {"check-ldr", "x.ldr", "--settings", big}, 1, big},
        {start.path(), {"compare", drive.path(), drive.path(), "--settings", big}, 2, big},
        {start.path(), {"check-settings", big}, 1, big},
    };
    for (const auto& c : cases) {
        CliRun run = runCli(c.folder, c.args);
        EXPECT_EQ(run.status, c.status) << c.args.front();
        EXPECT_EQ(run.out, "") << c.args.front();
        EXPECT_EQ(run.err, "dravik-cli: " + c.label + ": " + why) << c.args.front();
    }
}

// A failure of the standard library while a command reads or writes a file
// is that input's error line, naming the file; the inputs after it are read.
TEST_F(CliTest, AStandardLibraryFailureBelowACommandIsItsErrorLine) {
    drive.write("pasport.rpm", pasportModule());
    drive.write("rom.rpm", romImage("AV4M10Z9", 0x1234));
    drive.write("table.rpm", bytesWith(2048, {{0, "version"}}));
    drive.write("a.ldr", loader("AV4M10Z9", 0x1A2B));
    drive.write("b.ldr", loader("AV4M10Z9", 0x1A2B));
    const std::string d = drive.path() + ": ";
    const std::string noMemory = "\". Out of memory.\n";
    const std::string tooLong = "\". basic_string::_M_create.\n";
    const std::string fileSystem = "\". filesystem error: status: Input/output error.\n";
    const struct {
        std::vector<std::string> args;
        std::string file;
        std::string kind;
        int status;
        std::string err;
    } cases[] = {
        {{"pasport", drive.path()},
         "pasport.rpm",
         "bad_alloc",
         1,
         d + "Cannot read file \"" + drive.file("pasport.rpm") + noMemory},
        {{"check-rom", drive.path()},
         "rom.rpm",
         "length_error",
         1,
         d + "Cannot read file \"" + drive.file("rom.rpm") + tooLong},
        {{"specification", drive.path()},
         "table.rpm",
         "filesystem_error",
         1,
         d + "Cannot read file \"" + drive.file("table.rpm") + fileSystem},
        {{"check-ldr", drive.file("a.ldr"), drive.file("b.ldr")},
         "a.ldr",
         "bad_alloc",
         1,
         drive.file("a.ldr") + ": Cannot read file \"" + drive.file("a.ldr") + noMemory},
        {{"rename-ldr", drive.file("a.ldr")},
         "a.ldr",
         "length_error",
         1,
         drive.file("a.ldr") + ": Cannot read file \"" + drive.file("a.ldr") + tooLong},
        {{"compare", drive.file("a.ldr"), drive.file("b.ldr")},
         "b.ldr",
         "bad_alloc",
         2,
         "B " + drive.file("b.ldr") + ": Cannot read file \"" + drive.file("b.ldr") + noMemory},
        {{"check-settings", "Dravik.ini"},
         "Dravik.ini",
         "filesystem_error",
         1,
         "Dravik.ini: Cannot read file \"" + start.file("Dravik.ini") + fileSystem},
        {{"default-settings", "--output", "new.ini"},
         "new.ini",
         "bad_alloc",
         1,
         "new.ini: Cannot write file \"" + start.file("new.ini") + noMemory},
    };
    for (const auto& c : cases) {
        CliCall call{start.path(), c.args};
        call.planted = {c.file, c.kind};
        CliRun run = runCli(call);
        EXPECT_EQ(run.status, c.status) << c.args.front();
        EXPECT_TRUE(run.err.ends_with("dravik-cli: " + c.err)) << run.err;
        EXPECT_EQ(run.signal, 0) << c.args.front();
    }
    CliCall both{start.path(), {"check-ldr", drive.file("a.ldr"), drive.file("b.ldr")}};
    both.planted = {"a.ldr", "bad_alloc"};
    EXPECT_TRUE(runCli(both).out.ends_with(kCheckLdrRows)) << "the next input is read";
    EXPECT_EQ(testing::namesIn(drive.path()),
              (std::vector<std::string>{"a.ldr", "b.ldr", "pasport.rpm", "rom.rpm", "table.rpm"}));
}

TEST_F(CliTest, DefaultSettingsGoToStandardOutputOrSafelyToAFile) {
    CliRun out = runCli(start.path(), {"default-settings"});
    CliRun file = runCli(start.path(), {"default-settings", "--output", "new.ini"});
    CliRun nowhere = runCli(start.path(), {"default-settings", "--output", "no/such/Dravik.ini"});

    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(out.out.starts_with("Dravik for Windows\r\nhttps://"));
    EXPECT_TRUE(out.out.ends_with("YR=6Y_Calypso Ardent\r\n\r\n"));
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.out, "");
    EXPECT_EQ(fileContent(start.file("new.ini")), out.out);
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_TRUE(nowhere.err.starts_with("dravik-cli: no/such/Dravik.ini: Cannot create file \""))
        << nowhere.err;
    EXPECT_FALSE(std::filesystem::exists(start.file("no")));
}

TEST_F(CliTest, UsageErrorsAreTwoLinesAndExitWithTwo) {
    const std::pair<std::vector<std::string>, std::string> wrong[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"check-ldr"}, "'check-ldr' needs a FILE"},
        {{"rename-ldr", "--format", "json"}, "'rename-ldr' needs a FILE"},
        {{"pasport", "--report"}, "option '--report' needs a value"},
        {{"pasport", "--report="}, "option '--report' needs a value"},
        {{"pasport", "--verbose"}, "unknown option '--verbose'"},
        {{"pasport", "-x"}, "unknown option '-x'"},
        {{"pasport", "--format", "xml"}, "unknown format 'xml' (text, tsv or json)"},
        {{"pasport", "a", "b", "--report", "r.txt"},
         "option '--report' takes the rows of one input, not 2"},
        {{"check-rom", "--output", "x"}, "option '--output' goes with 'default-settings' only"},
        {{"default-settings", "x"}, "'default-settings' takes no FOLDER or FILE"},
        {{"default-settings", "--report", "r.txt"},
         "option '--report' does not go with 'default-settings'"},
        {{"check-settings", "a", "b"}, "'check-settings' takes one PATH, not 2"},
        {{"check-settings", "--format", "tsv"}, "'check-settings' writes text or json"},
        {{"check-settings", "--settings", "s.ini"},
         "option '--settings' does not go with 'check-settings'"},
        {{"compare", "a"}, "'compare' takes two inputs, A and B, not 1"},
        {{"compare", "a", "b", "--command", "x"},
         "unknown command 'x' for '--command' (pasport, specification, check-rom, check-ldr or "
         "all)"},
        {{"compare", "a", "b", "--report", "r.txt"},
         "option '--report' does not go with 'compare'"},
        {{"default-settings", "--trim"}, "option '--trim' does not go with 'default-settings'"},
        {{"pasport", "--only-differences"},
         "options '--command' and '--only-differences' go with 'compare' only"},
    };
    for (const auto& [args, message] : wrong) {
        CliRun run = runCli(start.path(), args);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_EQ(run.err, "dravik-cli: " + message + "\nTry 'dravik-cli --help'.\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(start.file("r.txt")));
}

TEST_F(CliTest, CompareShowsPairsInEachFormatAndExitsAsDiffDoes) {
    for (const char* folder : {"a", "b", "copy", "none", "a-folder-with-a-rather-long-name",
                               "serial", "table", "table2", "roms", "long1", "long2", "bora"})
        start.makeFolder(folder);
    writeDrive(start, "a", "SN123456", 0xABCD);
    writeDrive(start, "copy", "SN123456", 0xABCD);
    writeDrive(start, "b", "SN654321", 0xABCE);
    start.write("a-folder-with-a-rather-long-name/pasport.rpm", pasportModule());
    start.write("x.ldr", loader("AV4M10Z9", 0x1A2B));
    start.write("y.ldr", loader("AV4M10Z9", 0x1A2C));
    start.write("bad.ini", "[Mod]\r\n2F=Ares 64\r\n[2F]\r\nCod=#x,4\r\n");
    // Only the serial differs: the passport alone makes the folders differ.
    writeDrive(start, "serial", "SN654321", 0xABCD);
    start.write("table/table.rpm",
                bytesWith(2048, {{0, "version"}, {12, "123"}, {64, "TRACKS"}, {76, "1024"}}));
    start.write("table2/table.rpm",
                bytesWith(2048, {{0, "version"}, {12, "123"}, {64, "HEADS"}, {76, "16"}}));
    // A family name of 26 characters, as wide as a value's column.
    start.write("wide.ini", "[Mod]\r\n2F=Ares 64 wide as its column\r\n[2F]\r\nSerial=S0,8\r\n");
    // Two images where the other side has one of them, byte for byte.
    start.write("roms/rom-b.rpm", romImage("BV4M10Z9", 0x1A2C));
    start.write("roms/rom.rpm", romImage("AV4M10Z9", 0xABCD));
    // 32 characters that part at their last.
    std::string long1 = pasportModule();
    long1.replace(0, 32, "0123456789ABCDEFGHIJKLMNOPQRSTU1");
    std::string long2 = long1;
    long2[31] = '2';
    start.write("long1/pasport.rpm", long1);
    start.write("long2/pasport.rpm", long2);
    start.write("long.ini", "[Mod]\r\n2F=Ares 64\r\n[2F]\r\nSerial=S0,32\r\n");
    std::string bora = pasportModule();
    bora.replace(128, 2, "3A");
    start.write("bora/pasport.rpm", bora);
    start.write("families.ini",
                "[Mod]\r\n2F=Ares 64\r\n3A=Bora\r\n[2F]\r\nSerial=S0,8\r\n[3A]\r\nSerial=S0,8\r\n"
                "[CL]\r\nA=Program A - Main\r\n");
    std::string blankRecordsInA;
    for (int i = 0; i < 29; ++i)
        blankRecordsInA += "<\n";
    const std::string diffs = "--only-differences";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"compare", "a", "copy", diffs},
         0,
         "# Passport               a                          copy\n\n"
         "# Check ROM: rom.rpm     a                          copy\n",
         ""},
        {{"compare", "a", "b", diffs},
         1,
         "# Passport               a                          b\n"
         "! Serial                 SN123456                   SN654321\n\n"
         "# Check ROM: rom.rpm     a                          b\n"
         "! Check sum ROM          ABCD                       ABCE\n",
         ""},
        {{"compare", "a", "b", "--command", "check-rom", "--format", "tsv"},
         1,
         "#\tCheck ROM: rom.rpm\ta\tb\n=\tFile Name\trom.rpm\trom.rpm\n=\tCode "
         "FW\tVAM4019Z\tVAM4019Z\n"
         "!\tCheck sum ROM\tABCD\tABCE\n=\tStatus\tProgram A - Main\tProgram A - Main\n",
         ""},
        {{"compare", "a", "b", "--command", "pasport", "--format", "json", diffs},
         1,
         "[\n  {\"block\": \"pasport\", \"heading\": \"Passport\", \"a\": \"a\", \"b\": \"b\", "
         "\"pairs\": [\n    {\"mark\": \"!\", \"state\": \"differs\", \"name\": \"Serial\", \"a\": "
         "{\"value\": \"SN123456" +
             std::string(24, ' ') + "\", \"source\": {\"file\": \"" + start.file("a/pasport.rpm") +
             "\", \"offset\": 0, \"length\": 8, \"bytes\": \"534E313233343536\", \"entry\": "
             "\"[2F] Serial=S0,8\"}}, \"b\": {\"value\": \"SN654321" +
             std::string(24, ' ') + "\", \"source\": {\"file\": \"" + start.file("b/pasport.rpm") +
             "\", \"offset\": 0, \"length\": 8, \"bytes\": \"534E363534333231\", \"entry\": "
             "\"[2F] Serial=S0,8\"}}}\n  ]}\n]\n",
         ""},
        {{"compare", "none", "a", "--command", "check-rom"},
         1,
         "# Check ROM: rom.rpm     none                       a\n"
         "> File Name                                         rom.rpm\n"
         "> Code FW                                           VAM4019Z\n"
         "> Check sum ROM                                     ABCD\n"
         "> Status                                            Program A - Main\n",
         "dravik-cli: A none: no ROM image\n"},
        // A block asked for by name comes also when neither side has its module.
        {{"compare", "none", "copy", "--command", "specification", "--format", "json"},
         0,
         "[\n  {\"block\": \"specification\", \"heading\": \"Specification\", \"a\": \"none\", "
         "\"b\": \"copy\", \"pairs\": []}\n]\n",
         "dravik-cli: A none: no specification module\ndravik-cli: B copy: no specification "
         "module\n"},
        {{"compare", "none", "none"}, 0, "", ""},
        {{"compare", "a", "serial", diffs},
         1,
         "# Passport               a                          serial\n"
         "! Serial                 SN123456                   SN654321\n\n"
         "# Check ROM: rom.rpm     a                          serial\n",
         ""},
        // A block that one side alone has is shown; a line ends without blanks.
        {{"compare", "table", "none"},
         1,
         "# Specification          table                      none\n"
         "< Specification          version 123\n"
         "< TRACKS                 1024\n" +
             blankRecordsInA + "\n# Check ROM              table                      none\n",
         ""},
        // Rows that one side alone has are differences too.
        {{"compare", "table", "table2", diffs},
         1,
         "# Specification          table                      table2\n"
         "< TRACKS                 1024\n"
         "> HEADS                                             16\n\n"
         "# Check ROM              table                      table2\n",
         ""},
        // A value exactly as wide as its column is shown whole.
        {{"compare", "a", "b", "--settings", "wide.ini", "--command", "pasport"},
         1,
         "# Passport               a                          b\n"
         "= Family                 Ares 64 wide as its column Ares 64 wide as its column\n"
         "! Serial                 SN123456                   SN654321\n",
         ""},
        // Settings that cannot be read are trouble, not a difference.
        {{"compare", "a", "b", "--settings", "missing.ini"},
         2,
         "",
         "dravik-cli: missing.ini: File not found.\n"},
        {{"compare", "a", "missing"}, 2, "", "dravik-cli: B missing: Folder not found.\n"},
        // Each side names its own trouble.
        {{"compare", "missing", "x.ldr"}, 2, "", "dravik-cli: A missing: File not found.\n"},
        {{"compare", "x.ldr", "gone.ldr"}, 2, "", "dravik-cli: B gone.ldr: File not found.\n"},
        {{"compare", "x.ldr", "a"},
         2,
         "",
         "dravik-cli: A x.ldr: a file, and B is a folder: compare two folders or two files\n"
         "dravik-cli: B a: a folder, and A is a file: compare two folders or two files\n"},
        {{"compare", "x.ldr", "y.ldr", "--command", "passport"},
         2,
         "",
         "dravik-cli: A x.ldr: a loader, which has no Passport rows\n"
         "dravik-cli: B y.ldr: a loader, which has no Passport rows\n"},
        {{"compare", "x.ldr", "a/pasport.rpm"},
         2,
         "",
         "dravik-cli: B a/pasport.rpm: a passport module, and x.ldr is a loader\n"},
        {{"compare", "a/rom.rpm", "b/rom.rpm"},
         2,
         "",
         "dravik-cli: A a/rom.rpm: Not a loader or a passport module.\n"
         "dravik-cli: B b/rom.rpm: Not a loader or a passport module.\n"},
        // Two modules compare as the passport shows them.
        {{"compare", "a/pasport.rpm", "b/pasport.rpm", diffs, "--format", "tsv", "--trim"},
         1,
         "#\tPassport\ta/pasport.rpm\tb/pasport.rpm\n!\tSerial\tSN123456\tSN654321\n",
         ""},
        // ROM images pair by file: the one both have is the same.
        {{"compare", "roms", "a", "--command", "check-rom", diffs},
         1,
         "# Check ROM: rom-b.rpm   roms                       a\n"
         "< File Name              rom-b.rpm\n"
         "< Code FW                VBM4019Z\n"
         "< Check sum ROM          1A2C\n"
         "< Status                 Program B - Additional\n\n"
         "# Check ROM: rom.rpm     roms                       a\n",
         ""},
        {{"compare", "a", "roms", "--command", "check-rom", "--format", "tsv", diffs},
         1,
         "#\tCheck ROM: rom-b.rpm\ta\troms\n>\tFile Name\t\trom-b.rpm\n>\tCode FW\t\tVBM4019Z\n"
         ">\tCheck sum ROM\t\t1A2C\n>\tStatus\t\tProgram B - Additional\n"
         "#\tCheck ROM: rom.rpm\ta\troms\n",
         ""},
        // A value wider than its column goes on below, where the two part is marked.
        {{"compare", "long1", "long2", "--settings", "long.ini", "--command", "pasport", diffs},
         1,
         "# Passport               long1                      long2\n"
         "! Serial                 0123456789ABCDEFGHIJKLMNOP 0123456789ABCDEFGHIJKLMNOP\n"
         "                         QRSTU1                     QRSTU2\n" +
             std::string(30, ' ') + "^" + std::string(26, ' ') + "^\n",
         ""},
        // A whole drive says first that the families differ.
        {{"compare", "a", "bora", "--settings", "families.ini", diffs},
         1,
         "# Families differ        Ares 64                    Bora\n\n"
         "# Passport               a                          bora\n"
         "! Family                 Ares 64                    Bora\n\n"
         "# Check ROM: rom.rpm     a                          bora\n"
         "< File Name              rom.rpm\n"
         "< Code FW                VAM4019Z\n"
         "< Check sum ROM          ABCD\n"
         "< Status                 Program A - Main\n",
         ""},
        {{"compare", "x.ldr", "y.ldr", diffs},
         1,
         "# Loader                 x.ldr                      y.ldr\n"
         "! Check sum ROM in LDR   1A2B                       1A2C\n",
         ""},
        {{"compare", "a", "b", "--settings", "bad.ini", "--command", "pasport"},
         2,
         "",
         "dravik-cli: A a: 'x' is not a valid integer value in [2F] Cod=#x,4\n"
         "dravik-cli: B b: 'x' is not a valid integer value in [2F] Cod=#x,4\n"},
        // Trouble in one block outweighs differences in another.
        {{"compare", "a", "b", "--settings", "bad.ini", diffs},
         2,
         "# Check ROM: rom.rpm     a                          b\n"
         "! Check sum ROM          ABCD                       ABCE\n",
         "dravik-cli: A a: 'x' is not a valid integer value in [2F] Cod=#x,4\n"
         "dravik-cli: B b: 'x' is not a valid integer value in [2F] Cod=#x,4\n"},
        // A longer text goes on in its column on the next line.
        {{"compare", "a-folder-with-a-rather-long-name", "a", "--command", "pasport", diffs},
         0,
         "# Passport               a-folder-with-a-rather-lon a\n"
         "                         g-name\n",
         ""},
    };
    for (const auto& c : cases) {
        CliRun run = runCli(start.path(), c.args);
        SCOPED_TRACE(c.args[1] + " " + c.args[2] + " " + c.args.back());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// A folder that can't be read is trouble, said on its side, never "no rows".
TEST_F(CliTest, CompareTakesAnUnreadableFolderForTrouble) {
    giveToOrdinaryUser(start.path());
    for (const char* folder : {"locked", "locked2", "a"})
        giveToOrdinaryUser(start.makeFolder(folder));
    giveToOrdinaryUser(start.write("a/pasport.rpm", pasportModule()));
    ASSERT_EQ(::chmod(start.file("locked").c_str(), 0), 0);
    ASSERT_EQ(::chmod(start.file("locked2").c_str(), 0), 0);
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"compare", "locked", "a"}, "dravik-cli: A locked: File access denied.\n"},
        {{"compare", "locked", "locked2", "--format", "json"},
         "dravik-cli: A locked: File access denied.\ndravik-cli: B locked2: File access denied.\n"},
        {{"pasport", "locked"}, "dravik-cli: locked: File access denied.\n"},
    };
    for (const auto& c : cases) {
        CliCall call{start.path(), c.args};
        call.asOrdinaryUser = true;
        const CliRun run = runCli(call);
        EXPECT_EQ(run.status, c.args[0] == "compare" ? 2 : 1) << c.args[1];
        EXPECT_EQ(run.out, "") << c.args[1];
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(CliTest, HelpAndVersion) {
    for (const char* help : {"--help", "-h", "/?"}) {
        CliRun run = runCli(start.path(), {"pasport", help, "--bogus"});
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.starts_with("Usage: dravik-cli COMMAND")) << help;
    }
    CliRun version = runCli(start.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "dravik-cli " DRAVIK_VERSION "\n");
    // After "--" they are inputs.
    CliRun input = runCli(start.path(), {"check-ldr", "--", "--help"});
    EXPECT_EQ(input.err, "dravik-cli: --help: File not found.\n");
}

TEST_F(CliTest, AFailedWriteToStandardOutputFailsWithAMessage) {
    CliCall full{start.path(), {"default-settings"}};
    full.out = Stdout::DevFull;
    CliCall closed{start.path(), {"--help"}};
    closed.out = Stdout::Closed;

    CliRun fullRun = runCli(full);
    CliRun closedRun = runCli(closed);

    EXPECT_EQ(fullRun.status, 1);
    EXPECT_EQ(fullRun.err, "dravik-cli: write error: No space left on device\n");
    EXPECT_EQ(closedRun.status, 1);
    EXPECT_EQ(closedRun.err, "dravik-cli: write error: Bad file descriptor\n");
}

// Rows are printed as they come, so a failed write stops the run at once:
// the loaders after it keep their names.
TEST_F(CliTest, AFailedWriteStopsBeforeTheNextInput) {
    const std::string bytes = loader("AV4M10Z9", 0x1A2B);
    for (Stdout out : {Stdout::DevFull, Stdout::PipeWithoutReader}) {
        for (bool ignoreSigpipe : {false, true}) {
            TempFolder folder;
            folder.write("x.ldr", bytes);
            folder.write("y.ldr", loader("AV4M10Z9", 0x0001));
            CliCall call{folder.path(), {"rename-ldr", "x.ldr", "y.ldr", "--format", "tsv"}};
            call.out = out;
            call.ignoreSigpipe = ignoreSigpipe;

            CliRun run = runCli(call);

            EXPECT_TRUE(std::filesystem::exists(folder.file("y.ldr")));
            EXPECT_FALSE(std::filesystem::exists(folder.file("0001_VAM4019Z.ldr")));
            if (out == Stdout::DevFull) {
                EXPECT_EQ(run.status, 1);
                EXPECT_EQ(run.err, "dravik-cli: write error: No space left on device\n");
            } else {
                // A reader that went away ends the run quietly.
                EXPECT_EQ(run.err, "") << ignoreSigpipe;
                if (ignoreSigpipe)
                    EXPECT_EQ(run.status, 1);
                else
                    EXPECT_EQ(run.signal, SIGPIPE);
            }
        }
    }
}

// ---- dravik-cli library, on each engine of the store

// Sets an environment variable for the children that a test starts.
class EnvironmentGuard {
  public:
    EnvironmentGuard(const char* name, const std::string& value) : name_(name) {
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentGuard() { ::unsetenv(name_); }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  private:
    const char* name_;
};

// A shop of three drives (two twins that differ in their serials and a
// loader alone), a hidden drive, an empty folder and a file.
class LibraryCliTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        start.write("Dravik.ini", defaultSettingsContent());
        start.write("notes.txt", "not a folder");
        for (const char* folder : {"shop", "shop/a", "shop/b", "shop/c", "shop/.old", "shop/empty"})
            start.makeFolder(folder);
        writeDrive(start, "shop/a", "SN123456", 0xABCD);
        writeDrive(start, "shop/b", "SN654321", 0xABCD);
        start.write("shop/c/x.ldr", loader("AV4M10Z9", 0x1A2B));
        start.write("shop/.old/pasport.rpm", pasportModule());
    }

    CliRun library(std::vector<std::string> args) {
        args.insert(args.begin(), "library");
        args.insert(args.end(), {"--library", lib.url()});
        return runCli(start.path(), args);
    }

    // text with {S} the start folder, {L} the library's name, {Tn} the local
    // time drive n was last updated, {An} and {Un} when it was added and
    // updated in UTC.
    std::string filled(std::string text) {
        std::map<std::string, std::string> values = {{"{S}", start.path()}};
        const std::unique_ptr<library::Store> store = library::openStore(lib.url());
        values["{L}"] = store->name();
        const auto timeText = [](std::int64_t seconds, const char* format, bool local) {
            const std::time_t time = seconds;
            char text[32] = {};
            std::strftime(text, sizeof text, format, local ? std::localtime(&time) : std::gmtime(&time));
            return std::string(text);
        };
        for (const library::DriveSummary& drive : store->list()) {
            const std::string id = std::to_string(drive.id);
            values["{T" + id + "}"] = timeText(drive.updated, "%Y-%m-%d %H:%M", true);
            values["{A" + id + "}"] = timeText(drive.added, "%Y-%m-%dT%H:%M:%SZ", false);
            values["{U" + id + "}"] = timeText(drive.updated, "%Y-%m-%dT%H:%M:%SZ", false);
        }
        for (const auto& [key, value] : values) {
            for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
                text.replace(at, key.size(), value);
        }
        return text;
    }

    TempFolder start;
    library::testing::TestLibrary lib{GetParam()};
};

TEST_P(LibraryCliTest, EachActionInEachFormatWithItsExitStatus) {
    const std::string blanks24(24, ' ');
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
        // A change to the shop before the row runs.
        std::function<void()> before = nullptr;
    } rows[] = {
        {{"list"}, 1, "", "dravik-cli: The library {L} holds no drive.\n"},
        {{"add", "shop/a", "shop/b", "shop/c"},
         0,
         "3 drive folders: 3 added, 0 replaced, 0 unchanged, 0 failed, in {L}\n",
         ""},
        // Hidden folders are left out; unchanged folders are skipped.
        {{"add", "--recursive", "shop", "--format", "tsv"},
         0,
         "unchanged\t1\t{S}/shop/a\nunchanged\t2\t{S}/shop/b\nunchanged\t3\t{S}/shop/c\n",
         ""},
        // A changed folder is replaced; what is no drive folder is named.
        {{"add", "shop/b", "missing", "notes.txt", "shop/empty", "--format", "json"},
         1,
         "[\n  {\"status\": \"failed\", \"id\": null, \"path\": \"{S}/missing\", \"error\": "
         "\"missing: Folder not found.\"},\n"
         "  {\"status\": \"failed\", \"id\": null, \"path\": \"{S}/notes.txt\", \"error\": "
         "\"notes.txt: A file, not a drive folder.\"},\n"
         "  {\"status\": \"replaced\", \"id\": 2, \"path\": \"{S}/shop/b\", \"error\": null},\n"
         "  {\"status\": \"failed\", \"id\": null, \"path\": \"{S}/shop/empty\", \"error\": "
         "\"{S}/shop/empty: No .rpm or .ldr file that can be read; nothing done.\"}\n]\n",
         "dravik-cli: missing: Folder not found.\n"
         "dravik-cli: notes.txt: A file, not a drive folder.\n"
         "dravik-cli: {S}/shop/empty: No .rpm or .ldr file that can be read; nothing done.\n",
         [&] { start.write("shop/b/rom.rpm", romImage("AV4M10Z9", 0xABCE)); }},
        {{"add", "shop/a", "notes.txt"},
         1,
         "2 drive folders: 0 added, 0 replaced, 1 unchanged, 1 failed, in {L}\n",
         "dravik-cli: notes.txt: A file, not a drive folder.\n"},
        {{"add", "--recursive", "shop/empty"},
         1,
         "1 drive folder: 0 added, 0 replaced, 0 unchanged, 1 failed, in {L}\n",
         "dravik-cli: shop/empty: No drive folder (one that holds .rpm or .ldr files) below it.\n"},
        {{"list"},
         0,
         "ID  LABEL  FAMILY      CODE FW   SERIAL    BOARD  UPDATED\n"
         "1   a      Ares 64               SN123456         {T1}\n"
         "2   b      Ares 64               SN654321         {T2}\n"
         "3   c      2F_Ares 64  VAM4019Z                   {T3}\n",
         ""},
        {{"list", "--format", "tsv", "--trim"},
         0,
         "1\ta\tAres 64\t\tSN123456\t\t{U1}\t{S}/shop/a\n"
         "2\tb\tAres 64\t\tSN654321\t\t{U2}\t{S}/shop/b\n"
         "3\tc\t2F_Ares 64\tVAM4019Z\t\t\t{U3}\t{S}/shop/c\n",
         ""},
        {{"show", "shop/c"},
         0,
         "==> drive <==\nId                       :3\nLabel                    :c\n"
         "Path                     :{S}/shop/c\nAdded                    :{T3}\n"
         "Updated                  :{T3}\n\n==> check-ldr x.ldr <==\n" + std::string(kCheckLdrRows),
         ""},
        {{"show", "3", "--format", "tsv"},
         0,
         "check-ldr\tx.ldr\tCheck sum ROM in LDR\t1A2B\ncheck-ldr\tx.ldr\tCheck sum LDR\t000A\n"
         "check-ldr\tx.ldr\tCode FW\tVAM4019Z\ncheck-ldr\tx.ldr\tFamily\t2F_Ares 64\n"
         "check-ldr\tx.ldr\tStatus\tProgram A - Main\n",
         ""},
        // Blanks at the ends of a value don't count; several terms must all hold.
        {{"find", "Serial=SN123456"},
         0,
         "==> 1 a {S}/shop/a <==\nSerial                   :SN123456" + blanks24 + "\n",
         ""},
        {{"find", "Family~ares", "Serial~654", "--format", "tsv", "--trim"},
         0,
         "2\tb\t{S}/shop/b\tFamily\tAres 64\n2\tb\t{S}/shop/b\tSerial\tSN654321\n",
         ""},
        {{"find", "Check sum ROM=ABCE", "--format", "json"},
         0,
         "[\n  {\"id\": 2, \"label\": \"b\", \"path\": \"{S}/shop/b\", \"family\": \"Ares 64\", "
         "\"firmwareCode\": \"\", \"serial\": \"SN654321" + blanks24 + "\", \"board\": \"\", "
         "\"added\": \"{A2}\", \"updated\": \"{U2}\", \"rows\": [{\"block\": \"check-rom\", \"loader\": "
         "null, \"name\": \"Check sum ROM\", \"value\": \"ABCE\", \"source\": {\"file\": "
         "\"{S}/shop/b/rom.rpm\", \"offset\": 131070, \"length\": 2, \"bytes\": \"CEAB\", "
         "\"entry\": \"ROM checksum\"}}]}\n]\n",
         ""},
        {{"find", "Serial=SN000000"}, 1, "", "dravik-cli: No drive of the library {L} matches.\n"},
        // The folder is never its own donor; the twin agrees but in its ROM,
        // and the rows that both leave blank don't agree.
        {{"donors", "shop/a"},
         0,
         "#1  b  2 of 6 agree  {S}/shop/b\n"
         "= Family                 Ares 64                    Ares 64\n"
         "= Code FW                VAM4019Z                   VAM4019Z\n"
         "! PCBA Pn. IDE Label\n! PCBA Config\n! HDA Module\n"
         "! Check sum ROM          ABCD                       ABCE\n\n"
         "#2  c  1 of 6 agree  {S}/shop/c\n"
         "! Family                 Ares 64                    2F_Ares 64\n"
         "= Code FW                VAM4019Z                   VAM4019Z\n"
         "! PCBA Pn. IDE Label\n! PCBA Config\n! HDA Module\n"
         "! Check sum ROM          ABCD\n",
         ""},
        {{"donors", "shop/a", "--match", "Serial, Family", "--format", "tsv", "--trim"},
         0,
         "1\t2\tb\t{S}/shop/b\t!\tSerial\tSN123456\tSN654321\n"
         "1\t2\tb\t{S}/shop/b\t=\tFamily\tAres 64\tAres 64\n",
         ""},
        {{"donors", "shop/empty"},
         1,
         "",
         "dravik-cli: shop/empty: No .rpm or .ldr file that can be read; nothing done.\n"},
        {{"donors", "shop/c/x.ldr"}, 1, "", "dravik-cli: shop/c/x.ldr: A file, not a drive folder.\n"},
        {{"remove", "b", "--format", "tsv"}, 0, "removed\t2\t{S}/shop/b\n", ""},
        {{"remove", "shop/a", "2"},
         1,
         "Removed drive 1 a: {S}/shop/a\n",
         "dravik-cli: No drive 2 in the library {L}.\n"},
        {{"list", "--format", "json"},
         0,
         "[\n  {\"id\": 3, \"label\": \"c\", \"path\": \"{S}/shop/c\", \"family\": \"2F_Ares 64\", "
         "\"firmwareCode\": \"VAM4019Z\", \"serial\": \"\", \"board\": \"\", \"added\": \"{A3}\", "
         "\"updated\": \"{U3}\"}\n]\n",
         ""},
        // A folder given twice is added, then replaced by its later snapshot.
        {{"add", "shop/b", "shop/b"},
         0,
         "2 drive folders: 1 added, 1 replaced, 0 unchanged, 0 failed, in {L}\n",
         ""},
    };
    for (const auto& row : rows) {
        if (row.before)
            row.before();
        const CliRun run = library(row.args);
        SCOPED_TRACE(::testing::PrintToString(row.args));
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.out, filled(row.out));
        EXPECT_EQ(run.err, filled(row.err));
    }
}

// Each bad input is said, exits with 2 and leaves the library as it was.
TEST_P(LibraryCliTest, BadInputIsSaidAndChangesNothing) {
    ASSERT_EQ(library({"add", "shop/a"}).status, 0);
    const std::string listed = library({"list", "--format", "json"}).out;
    const std::string notALibrary = start.write("notes.sqlite", std::string(4096, 'n'));
    const std::string server = GetParam() == "PostgreSQL" ? library::testing::serverUrl() : "";
    const std::string socket = server.substr(server.find('?') + 1, server.find('&') - server.find('?') - 1);
    const std::string readOnly = lib.folder().file("read-only.sqlite");
    if (GetParam() == "SQLite") {
        library::openStore(readOnly)->put(library::snapshotFolder(start.file("shop/a"), SettingsFile()));
        ::chmod(readOnly.c_str(), 0400);
        for (const std::string& path : {start.path(), lib.folder().path(), readOnly})
            dravik::testing::giveToOrdinaryUser(path);
    }
    const auto code = [](const CliRun& run) { return std::to_string(run.status) + " " + run.err; };
    const auto usage = [&](std::vector<std::string> args) {
        return [&, args] { return code(runCli(start.path(), args)); };
    };
    const std::string help = "\nTry 'dravik-cli --help'.\n";
    const struct {
        std::string engine; // the one engine the row runs on, or any
        std::function<std::string()> run;
        std::string said; // the status and the start of standard error
    } rows[] = {
        {"", usage({"library"}),
         "2 dravik-cli: 'library' needs an action: add, list, show, remove, find or donors" + help},
        {"", usage({"library", "frob"}),
         "2 dravik-cli: unknown library action 'frob' (add, list, show, remove, find or donors)" + help},
        {"", usage({"library", "show"}), "2 dravik-cli: 'library show' takes one DRIVE, not 0" + help},
        {"", usage({"library", "list", "--recursive"}),
         "2 dravik-cli: option '--recursive' goes with 'library add' only" + help},
        {"", usage({"library", "add", "shop/a", "--trim"}),
         "2 dravik-cli: option '--trim' does not go with 'library add'" + help},
        {"", usage({"library", "donors", "--match", " , "}), "2 dravik-cli: option '--match' needs a NAME" + help},
        {"", usage({"pasport", "--library", "x.sqlite"}),
         "2 dravik-cli: options '--library', '--recursive' and '--match' go with 'library' only" + help},
        {"", [&] { return code(library({"find", "Serial"})); },
         "2 dravik-cli: A find term is NAME=VALUE or NAME~TEXT: Serial\nTry 'dravik-cli --help'.\n"},
        {"", [&] { return code(runCli(start.path(), {"library", "add", "shop/b", "--library", notALibrary})); },
         "2 dravik-cli: Library \"" + notALibrary + "\": not a library file (file is not a database)\n"},
        // The password never shows.
        {"", [&] { return code(runCli(start.path(), {"--library", "postgresql://shop:secret@127.0.0.1:1/x",
                                                     "library", "list"})); },
         "2 dravik-cli: Library \"postgresql://shop:****@127.0.0.1:1/x"},
        {"PostgreSQL",
         [&] {
             return code(runCli(start.path(), {"library", "list", "--library",
                                               "postgresql:///dravik?" + socket +
                                                   "&user=guarded&password=wrong-one"}));
         },
         "2 dravik-cli: Library \"postgresql:///dravik?" + socket +
             "&user=guarded&password=****\": cannot connect: "},
        {"SQLite",
         [&] {
             return dravik::testing::runAsOrdinaryUser([&] {
                 return code(runCli(start.path(), {"library", "add", "shop/b", "--library", readOnly}));
             });
         },
         "2 dravik-cli: Library \"" + readOnly + "\": the library is read-only here "},
        // A disk that fills: no file may grow past 8 KiB.
        {"SQLite",
         [&] {
             return dravik::testing::runInChild([&] {
                 std::signal(SIGXFSZ, SIG_IGN);
                 const rlimit limit{8192, 8192};
                 ::setrlimit(RLIMIT_FSIZE, &limit);
                 return code(library({"add", "shop/b"}));
             });
         },
         "2 dravik-cli: Library \"" + lib.url() + "\": disk I/O error"},
        {"",
         [&] {
             const std::unique_ptr<library::Connection> connection =
                 lib.isServer() ? library::connectPostgres(lib.url()) : library::connectSqlite(lib.url());
             connection->query("UPDATE library SET version = 99", {});
             return code(library({"add", "shop/b"}));
         },
         "2 dravik-cli: Library \"…\" is of a newer Dravik (schema 99; this one knows up to "},
    };
    for (const auto& row : rows) {
        if (!row.engine.empty() && row.engine != GetParam())
            continue;
        const std::string said = row.run();
        SCOPED_TRACE(said);
        const std::string opening = row.said.substr(0, row.said.find("…"));
        EXPECT_EQ(said.substr(0, opening.size()), opening);
        const std::size_t any = row.said.find("…");
        if (any != std::string::npos) {
            EXPECT_NE(said.find(row.said.substr(any + 3)), std::string::npos);
        }
        EXPECT_EQ(said.find("secret"), std::string::npos);
        if (row.said.find("newer") == std::string::npos) {
            EXPECT_EQ(library({"list", "--format", "json"}).out, listed);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LibraryCliTest,
                         ::testing::ValuesIn(library::testing::engines()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace dravik
