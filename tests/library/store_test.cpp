#include "library/adding.h"
#include "library/schema.h"
#include "library/sql.h"
#include "library/store.h"
#include "platform/process.h"
#include "settings/settings_file.h"
#include "test_library.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#ifdef DRAVIK_WITH_POSTGRESQL
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#include <string>
#include <string_view>

namespace dravik::library {
namespace {

using testing::driveAt;
using testing::labelsOf;
using testing::TestLibrary;

// A drive folder of the shop, as an absolute path of the system: the store
// takes a path it looks drives up by as the system resolves it.
std::string shop(std::string_view name) {
    return (kWindows ? "C:\\shop\\" : "/shop/") + std::string(name);
}

// The same table of operations on every engine.
class StoreOperations : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override { store = openStore(library.url()); }
    void TearDown() override { store.reset(); }

    // Four drives: two Ares 64 that share most match rows, a Nike, and one
    // whose model is Cyrillic ("Диск Про" in Windows-1251).
    void putShop() {
        store->put(driveAt(shop("a"), {{"Family", "Ares 64"}, {"Code FW", "VAM4019Z   "},
                                       {"Serial", "WX310041"}, {"PCBA Pn. IDE Label", "20-7X"},
                                       {"PCBA Config", "C12"}, {"Check sum ROM", "1A2B"},
                                       {"Code FW", "VAM4019Z"}},
                           "alpha"));
        store->put(driveAt(shop("b"), {{"Family", "Ares 64"}, {"Code FW", "VAM4019Z"},
                                       {"Serial", "WX310099"}, {"PCBA Pn. IDE Label", "20-7X"},
                                       {"PCBA Config", "C13"}, {"Check sum ROM", "1A2B"}},
                           "beta"));
        store->put(driveAt(shop("c"), {{"Family", "Nike"}, {"Code FW", "NKA1000"},
                                       {"Serial", "NK000001"}, {"Check sum ROM", "1A2B"},
                                       {"Spare", ""}},
                           "gamma"));
        store->put(driveAt(shop("d"), {{"Family", "Rigel"}, {"Model", "\xC4\xE8\xF1\xEA \xCF\xF0\xEE"},
                                       {" Serial ", " RG-7 "}, {"Spare", " "}},
                           "delta"));
    }

    TestLibrary library{GetParam()};
    std::unique_ptr<Store> store;
};

TEST_P(StoreOperations, KeepsEveryByteOfADrive) {
    Snapshot snapshot = driveAt(shop("a"), {{"Family", "Ares 64"}, {"Code FW", "VAM4019Z   "},
                                            {"Serial", std::string("W\0\xFF\x98 ", 5)}});
    snapshot.rows.push_back({Block::Loader, "a.ldr", "Status", "Program A - Main", std::nullopt});
    snapshot.files.push_back({"a.ldr", 131840, -5, std::string(64, 'f')});
    const std::int64_t id = store->put(snapshot);

    const std::optional<Drive> drive = store->drive(id);
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->rows, snapshot.rows);
    EXPECT_EQ(drive->files, snapshot.files);
    const DriveSummary& summary = drive->summary;
    EXPECT_EQ(summary.path, shop("a"));
    EXPECT_EQ(summary.label, "a"); // the folder's name when none is given
    EXPECT_EQ(summary.family, "Ares 64");
    EXPECT_EQ(summary.firmwareCode, "VAM4019Z   ");
    EXPECT_EQ(summary.serial, std::string("W\0\xFF\x98 ", 5));
    EXPECT_EQ(summary.board, "");
    EXPECT_GT(summary.added, 1700000000);
    EXPECT_EQ(summary.updated, summary.added);
    EXPECT_EQ(store->list(), std::vector<DriveSummary>{summary});
    EXPECT_EQ(store->storedFiles(shop("a")), snapshot.files);
    EXPECT_EQ(store->storedFiles(shop("b")), std::nullopt);
    EXPECT_EQ(store->drive(id + 1), std::nullopt);
    EXPECT_EQ(dravik::testing::thrownMessage<LibraryError>([&] { store->put(driveAt("", {})); }),
              "Library \"" + store->name() + "\": a drive without a folder can't be added");
    EXPECT_EQ(store->list().size(), 1u);

    // The files of many folders in one question; a folder without a drive is left out.
    const Snapshot other = driveAt(shop("c"), {{"Serial", "S2"}});
    store->put(other);
    EXPECT_EQ(store->storedFilesOf({shop("c"), shop("b"), shop("a")}),
              (std::map<std::string, std::vector<StoredFile>>{{shop("a"), snapshot.files},
                                                              {shop("c"), other.files}}));
}

TEST_P(StoreOperations, ReplacesADriveWholeAndRemovesIt) {
    const std::int64_t id = store->put(driveAt(shop("a"), {{"Serial", "OLD"}, {"Family", "Ares 64"}}, "alpha"));
    store->put(driveAt(shop("b"), {{"Serial", "OTHER"}}, "beta"));

    // Without a label the stored one stays; the id and the time of adding too.
    EXPECT_EQ(store->put(driveAt(shop("a"), {{"Serial", "NEW"}})), id);
    const Drive replaced = *store->drive(id);
    EXPECT_EQ(replaced.summary.label, "alpha");
    EXPECT_EQ(replaced.summary.serial, "NEW");
    EXPECT_EQ(replaced.rows.size(), 1u);
    EXPECT_TRUE(store->find({FindTerm::parse("Serial=OLD")}).empty());
    store->put(driveAt(shop("a"), {{"Serial", "NEW"}}, "renamed"));
    EXPECT_EQ(store->drive(id)->summary.label, "renamed");

    // Many drives in one transaction: a folder given twice keeps the later.
    const std::vector<std::int64_t> ids = store->putAll(std::vector<Snapshot>{
        driveAt(shop("c"), {{"Serial", "FIRST"}}), driveAt(shop("a"), {{"Serial", "BATCH"}}),
        driveAt(shop("c"), {{"Serial", "SECOND"}}, "gamma")});
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], ids[2]);
    EXPECT_EQ(ids[1], id);
    EXPECT_EQ(labelsOf(store->find({FindTerm::parse("Serial~")})), (std::vector<std::string>{"renamed", "beta", "gamma"}));
    EXPECT_EQ(store->drive(ids[2])->rows, driveAt(shop("c"), {{"Serial", "SECOND"}}).rows);
    EXPECT_TRUE(store->putAll({}).empty());

    EXPECT_TRUE(store->remove(id));
    EXPECT_FALSE(store->remove(id));
    EXPECT_EQ(labelsOf(store->list()), (std::vector<std::string>{"beta", "gamma"}));
    EXPECT_TRUE(store->find({FindTerm::parse("Serial=NEW")}).empty());
}

TEST_P(StoreOperations, NamesDrivesByIdPathOrLabel) {
    putShop();
    store->put(driveAt(shop("e"), {}, "beta"));
    const struct {
        std::string text;
        std::vector<std::string> labels;
    } cases[] = {
        {"1", {"alpha"}},        {shop("c"), {"gamma"}}, {"delta", {"delta"}},
        {"beta", {"beta", "beta"}}, {"99", {}},          {shop(""), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelsOf(store->lookUp(DriveRef::parse(c.text))), c.labels) << c.text;

    EXPECT_EQ(resolveOne(*store, DriveRef::parse(shop("c"))).label, "gamma");
    const std::string none = dravik::testing::thrownMessage<LibraryError>(
        [&] { resolveOne(*store, DriveRef::parse("zeta")); });
    EXPECT_EQ(none, "No drive zeta in the library " + store->name());
    const std::string several = dravik::testing::thrownMessage<LibraryError>(
        [&] { resolveOne(*store, DriveRef::parse("beta")); });
    EXPECT_EQ(several, "2 drives of the library " + store->name() +
                           " are labelled beta; name one by its id");
}

TEST_P(StoreOperations, FindsDrivesThatEveryTermHoldsFor) {
    putShop();
    const struct {
        std::vector<std::string> terms;
        std::vector<std::string> labels;
        std::size_t rowsOfFirst;
    } cases[] = {
        {{"Family=Ares 64"}, {"alpha", "beta"}, 1},
        {{"Code FW=VAM4019Z"}, {"alpha", "beta"}, 2},      // each drive once, with both rows
        {{"Code FW~vam"}, {"alpha", "beta"}, 2},
        {{" Code FW = VAM4019Z "}, {"alpha", "beta"}, 2}, // blanks at the ends don't count
        {{"Family=ares 64"}, {}, 0},                       // exact means exact case
        {{"Serial~wx3100"}, {"alpha", "beta"}, 1},
        {{"Serial~0041"}, {"alpha"}, 1},
        {{"Serial=RG-7"}, {"delta"}, 1},                   // a stored name with blanks
        {{"Model~\xE4\xE8\xF1\xEA \xEF"}, {"delta"}, 1},   // Cyrillic case folded
        {{"Family=Ares 64", "PCBA Config=C13"}, {"beta"}, 2},
        {{"Family=Ares 64", "Family=Nike"}, {}, 0},
        {{"Check sum ROM=1A2B", "Serial~NK"}, {"gamma"}, 2},
        {{"Serial~"}, {"alpha", "beta", "gamma", "delta"}, 1},
        {{"Nothing=1A2B"}, {}, 0},
        {{}, {}, 0},
    };
    for (const auto& c : cases) {
        std::vector<FindTerm> terms;
        for (const std::string& term : c.terms)
            terms.push_back(FindTerm::parse(term));
        const std::vector<FoundDrive> found = store->find(terms);
        EXPECT_EQ(labelsOf(found), c.labels) << ::testing::PrintToString(c.terms);
        if (!found.empty()) {
            EXPECT_EQ(found.front().rows.size(), c.rowsOfFirst) << ::testing::PrintToString(c.terms);
        }
    }
}

TEST_P(StoreOperations, RanksDonorsByTheMatchRowsThatAgree) {
    putShop();
    // The bench drive is alpha's folder read again: alpha is never its donor.
    const Snapshot bench = driveAt(shop("a"), {{"Family", "Ares 64"}, {"Code FW", "VAM4019Z"},
                                               {"PCBA Pn. IDE Label", "20-7X"},
                                               {"PCBA Config", "C12"}, {"Check sum ROM", "1A2B"},
                                               {"Spare", "   "}});
    const struct {
        std::vector<std::string> names;
        std::size_t limit;
        std::vector<std::string> labels;
        std::vector<std::size_t> agreeing;
    } cases[] = {
        {defaultMatchNames(), 20, {"beta", "gamma"}, {4, 1}},
        {defaultMatchNames(), 1, {"beta"}, {4}},
        {defaultMatchNames(), std::numeric_limits<std::size_t>::max(), {"beta", "gamma"}, {4, 1}},
        {{"Family", "PCBA Config"}, 20, {"beta"}, {1}},
        {{"HDA Module"}, 20, {}, {}}, // a row the bench lacks agrees with none
        {{"Spare", "Family"}, 20, {"beta"}, {1}}, // nor do blank values
    };
    for (const auto& c : cases) {
        const std::vector<Donor> donors = store->donors(bench, c.names, c.limit);
        EXPECT_EQ(labelsOf(donors), c.labels);
        std::vector<std::size_t> agreeing;
        for (const Donor& donor : donors)
            agreeing.push_back(donor.agreeing);
        EXPECT_EQ(agreeing, c.agreeing);
    }

    const std::vector<Donor> donors = store->donors(bench, defaultMatchNames());
    ASSERT_EQ(donors.size(), 2u);
    EXPECT_EQ(donors[0].rows,
              (std::vector<DonorRow>{{"Family", "Ares 64", "Ares 64", true},
                                     {"Code FW", "VAM4019Z", "VAM4019Z", true},
                                     {"PCBA Pn. IDE Label", "20-7X", "20-7X", true},
                                     {"PCBA Config", "C12", "C13", false},
                                     {"HDA Module", "", "", false},
                                     {"Check sum ROM", "1A2B", "1A2B", true}}));
}

// Each folder is told in its order once its drive is in the library, the
// failures among them too; a stop leaves the folders after it alone.
TEST_P(StoreOperations, AddsFoldersInTheirOrderAndTellsEachOnceItIsIn) {
    const dravik::testing::TempFolder shop;
    for (const char* folder : {"a", "b", "empty"})
        shop.makeFolder(folder);
    shop.write("a/a.rpm", "module bytes");
    shop.write("b/b.ldr", "loader bytes");
    const std::vector<std::string> folders = {shop.file("a"), shop.file("missing"), shop.file("b"),
                                              shop.file("empty"), shop.file("a")};
    const auto added = [&](AddHooks hooks) {
        std::string told;
        hooks.told = [&](std::size_t index, const AddOutcome& outcome) {
            static constexpr const char* kStatus[] = {"added", "replaced", "unchanged", "failed"};
            told += std::to_string(index) + ":" + kStatus[static_cast<int>(outcome.status)];
            if (outcome.error)
                told += "(" + outcome.error->message().substr(0, 18) + ")";
            if (outcome.id != 0 && store->drive(outcome.id))
                told += "+in";
            told += " ";
        };
        addDriveFolders(*store, folders, SettingsFile(), hooks);
        return told;
    };
    EXPECT_EQ(added({}), "0:added+in 1:failed(Cannot open folder) 2:added+in 3:failed 4:replaced+in ");
    EXPECT_EQ(labelsOf(store->list()), (std::vector<std::string>{"a", "b"}));

    std::size_t started = 0;
    AddHooks twoOnly;
    twoOnly.unchangedIds = true;
    twoOnly.starting = [&](std::size_t) { ++started; };
    twoOnly.stopped = [&] { return started == 2; };
    shop.write("b/c.rpm", "another module");
    EXPECT_EQ(added(twoOnly), "0:unchanged+in 1:failed(Cannot open folder) ");
    EXPECT_EQ(store->storedFiles(shop.file("b"))->size(), 1u);
}

TEST_P(StoreOperations, UpgradesALibraryOfTheFirstSchema) {
    const TestLibrary old(GetParam());
    {
        // A library as the first schema wrote it: no search keys, no indexes.
        const std::unique_ptr<Connection> connection =
            old.isServer() ? connectPostgres(old.url()) : connectSqlite(old.url());
        Transaction transaction(*connection, true);
        runSchemaStep(*connection, 1);
        connection->query("INSERT INTO phrase (spelling) VALUES (?), (?)",
                          {std::string(" Serial"), std::string("Family")});
        connection->query("INSERT INTO drive (path, label, family, firmware_code, serial,"
                          " board, added, updated) VALUES (?, ?, ?, ?, ?, ?, 10, 20)",
                          {std::string(shop("old")), std::string("old"), std::string("Ares"),
                           std::string(""), std::string("WX1 "), std::string("")});
        const std::string row = "((SELECT id FROM drive), ?, 0, (SELECT id FROM phrase WHERE spelling = ?), ?)";
        connection->query("INSERT INTO drive_row (drive_id, seq, block, name_id, value) VALUES " + row + ", " + row,
                          {std::int64_t{0}, std::string("Family"), std::string("Ares"),
                           std::int64_t{1}, std::string(" Serial"), std::string("WX1 \xC0\xC1")});
        transaction.commit();
    }
    store = openStore(old.url());
    EXPECT_EQ(labelsOf(store->find({FindTerm::parse("Serial~wx1 \xE0\xE1")})),
              std::vector<std::string>{"old"});
    EXPECT_EQ(labelsOf(store->find({FindTerm::parse("Family=Ares")})), std::vector<std::string>{"old"});
    // New drives go in beside the old one.
    store->put(driveAt(shop("new"), {{"Family", "Ares"}}));
    EXPECT_EQ(labelsOf(store->find({FindTerm::parse("Family=Ares")})),
              (std::vector<std::string>{"old", "new"}));
    store.reset();
}

TEST_P(StoreOperations, RefusesALibraryOfANewerProgram) {
    store->put(driveAt(shop("a"), {{"Serial", "S1"}}));
    store.reset();
    const auto connect = [&] {
        return library.isServer() ? connectPostgres(library.url()) : connectSqlite(library.url());
    };
    connect()->query("UPDATE library SET version = ?", {std::int64_t{kSchemaVersion + 1}});
    const std::string before = dravik::testing::fileContent(library.url());

    const std::string message =
        dravik::testing::thrownMessage<LibraryError>([&] { openStore(library.url()); });
    EXPECT_EQ(message, "Library \"" + connect()->name() + "\" is of a newer Dravik (schema " +
                           std::to_string(kSchemaVersion + 1) + "; this one knows up to " +
                           std::to_string(kSchemaVersion) + "): left as it was");
    EXPECT_EQ(dravik::testing::fileContent(library.url()), before);
    const std::unique_ptr<Connection> connection = connect();
    EXPECT_EQ(intOf(connection->query("SELECT version FROM library", {}).front()[0]), kSchemaVersion + 1);
    EXPECT_EQ(intOf(connection->query("SELECT COUNT(*) FROM drive_row", {}).front()[0]), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreOperations, ::testing::ValuesIn(testing::engines()),
                         [](const auto& info) { return info.param; });

#ifdef DRAVIK_WITH_POSTGRESQL
TEST(PostgresLibrary, ThatRefusesTheLoginOrCannotBeReachedSaysSo) {
    const std::string server = testing::serverUrl();
    const std::string socket = server.substr(server.find("host="), server.find('&') - server.find("host="));
    // A server that takes the connection and never answers: the connection
    // gives up after its timeout rather than waiting for good.
    const dravik::testing::TempFolder silent;
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketFile = silent.file(".s.PGSQL.5432");
    socketFile.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 4), 0);
    const struct {
        std::string url;
        std::string says;
    } cases[] = {
        {"postgresql:///dravik?" + socket + "&user=guarded&password=wrong-one",
         "password authentication failed for user \"guarded\""},
        {"postgresql://guarded:wrong-one@/dravik?" + socket,
         "password authentication failed for user \"guarded\""},
        {"postgresql:///dravik?host=/nonexistent/folder&user=dravik", "No such file or directory"},
        {"postgresql:///dravik?host=" + silent.path() + "&user=dravik", "timeout expired"},
    };
    for (const auto& c : cases) {
        // A connection without a timeout of its own ends at the alarm.
        const std::string message = dravik::testing::runInChild([&] {
            ::alarm(30);
            return dravik::testing::thrownMessage<LibraryError>([&] { openStore(c.url); });
        });
        EXPECT_EQ(message.find("Library \"" + maskedUrl(c.url) + "\": cannot connect: "), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(message.find("wrong-one"), std::string::npos) << message;
    }
    ::close(listening);
}
#endif

TEST(FindTerm, SplitsAtTheFirstSign) {
    const struct {
        std::string text;
        FindTerm term;
    } cases[] = {
        {"Serial=WX1", {"Serial", "WX1", FindTerm::Match::Exact}},
        {"Serial~wx", {"Serial", "wx", FindTerm::Match::Part}},
        {"A=b~c=", {"A", "b~c=", FindTerm::Match::Exact}},
        {"Family=", {"Family", "", FindTerm::Match::Exact}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindTerm::parse(c.text), c.term) << c.text;
    for (const std::string bad : {"Serial", "=WX1", ""})
        EXPECT_EQ(dravik::testing::thrownMessage<LibraryError>([&] { FindTerm::parse(bad); }),
                  "A find term is NAME=VALUE or NAME~TEXT: " + bad);
}

TEST(MaskedUrl, HidesEveryPassword) {
    const struct {
        std::string url;
        std::string masked;
    } cases[] = {
        {"postgresql://shop:s3cret@db.local/dravik", "postgresql://shop:****@db.local/dravik"},
        {"postgres://shop:p@ss@db/x?sslmode=require", "postgres://shop:****@db/x?sslmode=require"},
        {"postgresql:///dravik?user=shop&password=s3cret&host=/run",
         "postgresql:///dravik?user=shop&password=****&host=/run"},
        {"postgresql://shop@db/dravik", "postgresql://shop@db/dravik"},
        {"/home/shop/user:pw@library.sqlite", "/home/shop/user:pw@library.sqlite"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskedUrl(c.url), c.masked);
}

} // namespace
} // namespace dravik::library
