// The local default list of remote configuration: the shipped content has a usable
// default for every key the system reads, and bad files are reported with the file
// and the field while their good entries are kept.
#include "ServiceTestSupport.h"
#include "engine/resources/Resources.h"
#include "services/config/RemoteConfigController.h"
#include "services/config/RemoteConfigDefaultsLoader.h"
#include "services/config/RemoteConfigHelper.h"

namespace {

using namespace services;
using svctest::LogCapture;

// Checks the loader and parser of the remote defaults from both ends: one test loads the shipped
// resources into a real controller and starts it, while the others give small JSON texts or
// temporary files to the same reading code. Each test passes in an error list and compares it with
// exact texts or prefixes, next to the entries that survived. The key table drives the
// shipped-content test; the table of bad inputs drives a parameterized one, where each row spoils
// one thing and so expects one error. Log captures keep the reported lines off the test output.
struct Expected {
    const char* key;
    // Compared with the declared type of the default, so a delay read as Float but shipped as Int
    // fails here even if its number is right.
    DataType type;
};

// Every key the game and the service layer read, with the form they read it in.
const Expected kReadKeys[] = {
    {"start_level_show_interstitial", DataType::Int},
    {"interstitial_time_gap", DataType::Int},
    {"by_level_condition_interstitial_time_gap", DataType::Json},
    {"seconds_to_dispose_ads", DataType::Int},
    {"turn_off_focus_ads", DataType::Boolean},
    {"mediation_platform", DataType::String},
    {"use_open_ads_as_interstitial", DataType::Boolean},
    {"force_disable_test_ads", DataType::Boolean},
    {"load_native_ads", DataType::Boolean},
    {"enabled_pam", DataType::Boolean},
    {"admob_banner_ad_id", DataType::String},
    {"admob_inter_ad_id", DataType::String},
    {"admob_rewarded_ad_id", DataType::String},
    {"admob_open_ad_id", DataType::String},
    {"admob_native_banner_ad_id", DataType::String},
    {"by_level_condition_admob_banner_id", DataType::String},
    {"by_level_condition_admob_interstitial_id", DataType::String},
    {"by_level_condition_admob_rewarded_id", DataType::String},
    {"by_level_condition_admob_open_id", DataType::String},
    {"by_level_condition_admob_native_id", DataType::String},
    {"pam_admob_banner_id", DataType::String},
    {"pam_admob_interstitial_id", DataType::String},
    {"pam_admob_rewarded_id", DataType::String},
    {"pam_admob_open_id", DataType::String},
    {"pam_admob_native_id", DataType::String},
    {"gdpr_reset", DataType::Boolean},
    {"gdpr_ignore", DataType::Boolean},
    {"gdpr_force", DataType::Boolean},
    {"start_gdpr_date", DataType::Int},
    {"delay_after_in_load_before_ads", DataType::Float},
    {"delay_after_ads_to_action", DataType::Float},
    {"ctr_time_logs", DataType::String},
    {"log_level_start_array", DataType::String},
    {"log_interstitial_ads_start_array", DataType::String},
    {"count_bubble_exclamation_1", DataType::Int},
    {"count_bubble_exclamation_2", DataType::Int},
    {"game_play_level_pass_to_rate", DataType::Int},
    {"number_win_after_inters", DataType::Int},
    {"number_win_before_inters", DataType::Int},
    {"enable_recommend_booster", DataType::Boolean},
    {"game_play_poup_rate", DataType::Boolean},
    {"rewarded_ad_booster_click", DataType::Boolean},
    {"rewarded_ad_booster_openchest", DataType::Boolean},
};

// Values are read twice, before InitRemoteConfig and again once the fetch has ended, so a default
// has to come through both the bare controller and the started client.
TEST(RemoteDefaultsTest, TheShippedDefaultsCoverEveryKeyTheSystemReads) {
    svctest::ServiceRun run;
    // Declared after the run and so destroyed before it: the sink that points into this object is
    // gone before the runtime is torn down.
    LogCapture log;
    std::vector<std::string> errors;
    // The loader runs as an argument, so errors is already filled by the time the component is
    // added to the scene.
    auto* controller = run.scene().CreateObject("c")->AddComponent<RemoteConfigController>(
        LoadRemoteConfigDefaults(kRemoteConfigControllerResource, kDefaultRemoteDatabaseResource,
                                 &errors));
    // Comparing with an empty list instead of asking empty() makes a failure print the messages
    // themselves.
    EXPECT_EQ(errors, std::vector<std::string>{});
    for (const Expected& e : kReadKeys) {
        const BaseRemoteConfigDefault* d = controller->GetDefault(std::string(e.key), false);
        // ASSERT, because the next line dereferences d. A wrong type only marks the test failed
        // and lets the loop go on to name further mismatches.
        ASSERT_NE(d, nullptr) << e.key;
        EXPECT_EQ(d->dataType, e.type) << e.key;
    }
    // A good first experience: a few levels before interstitials, a sensible gap, the
    // cheer's second step above its first.
    EXPECT_GE(RemoteConfigHelper::GetValueInt("start_level_show_interstitial"), 3);
    // A lower bound, not an exact value: the shipped gap may change freely down to 30, and 29
    // fails.
    EXPECT_GE(RemoteConfigHelper::GetValueInt("interstitial_time_gap"), 30);
    // Strictly less, so two equal counts fail as well.
    EXPECT_LT(RemoteConfigHelper::GetValueInt("count_bubble_exclamation_1"),
              RemoteConfigHelper::GetValueInt("count_bubble_exclamation_2"));
    EXPECT_GE(RemoteConfigHelper::GetValueInt("number_win_after_inters"), 1);

    // Started, the defaults reach the client without a repeated key, and the
    // per-level table of the gap is built from its default.
    controller->InitRemoteConfig();
    // Looks at all lines captured so far, those of the load included, not just those of
    // InitRemoteConfig.
    EXPECT_FALSE(log.Has("duplicate key"));
    // Waits for at most the default 600 ticks, which is 10 seconds at the 60 ticks per second used
    // by StepSeconds. A timeout fails the test but returns only from StepUntil, so the checks
    // below still run.
    run.StepUntil(
        [] { return SharedRemoteConfigController::FetchStatus != ConfigFetchStatus::Fetching; });
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::FetchedFail)
        << "no server file in this run";
    // With nothing fetched, the value the helper reads must still be the controller's own default.
    EXPECT_EQ(RemoteConfigHelper::GetValueInt("count_bubble_exclamation_1"),
              controller->GetDefault(std::string("count_bubble_exclamation_1"))->defaultInt);
}

// One bad input with its single expected error. The two texts are not alike: controller is a
// fragment placed after a good entry, or empty to add nothing, while database is the whole text of
// the other file.
struct BadFile {
    const char* controller;
    const char* database;
    // Must equal the reported error in full, but is only searched for inside the log lines.
    const char* message;
    /// Entries of the controller's list kept: a misspelt optional field keeps its entry.
    std::size_t kept = 1;
};

// Holds no state; it exists so that TEST_P can read its row through GetParam().
class BadDefaultsTest : public ::testing::TestWithParam<BadFile> {};

// The good entry stands first, so the spoiled one has index 1 in the messages, and
// defaultConfigs[0] can be checked in the same way for each row, whether one or two entries are
// kept.
TEST_P(BadDefaultsTest, IsReportedWithFileAndFieldAndTheGoodEntriesStay) {
    LogCapture log;
    std::vector<std::string> errors;
    // The row that repeats this key carries 30. Finding 60 at the end therefore shows that the
    // first of two defaults for a key wins.
    const std::string good = R"({"key": "interstitial_time_gap", "type": "Int", "value": 60})";
    // Builds [good] for an empty fragment and [good, fragment] otherwise. The test reads the first
    // character of controller, so a row may leave it empty but never null.
    const std::string controller =
        std::string(R"({"defaultConfigs": [)") + good +
        (*GetParam().controller ? std::string(", ") + GetParam().controller : "") + "]}";
    // The texts come from memory; the two names are labels that turn up as the prefix of the
    // messages.
    RemoteConfigDefaultLists lists = ParseRemoteConfigDefaults(
        controller, "RemoteConfig/RemoteConfigController", GetParam().database,
        "RemoteConfig/DefaultRemoteDatabase", &errors);
    // Exactly one error, so a second message caused by the same fault fails too. The conditional
    // keeps errors[0] from being read when the list is empty.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(errors[0], GetParam().message);
    EXPECT_TRUE(log.Has(GetParam().message)) << "also in the engine log";
    // Also guards the two reads of index 0 below.
    ASSERT_EQ(lists.defaultConfigs.size(), GetParam().kept) << "a bad entry is left out";
    EXPECT_EQ(lists.defaultConfigs[0].key, RemoteConfigKey::interstitial_time_gap);
    EXPECT_EQ(lists.defaultConfigs[0].defaultInt, 60);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadDefaultsTest,
    ::testing::Values(
        BadFile{R"({"key": "interstitial_gap", "type": "Int", "value": 5})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].key: \"interstitial_gap\" "
                "is not a remote config key name"},
        BadFile{R"({"type": "Int", "value": 5})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].key: missing"},
        BadFile{R"({"key": "", "type": "Int", "value": 5})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].key: must not be empty"},
        BadFile{R"(["difficulty", "Int", 5])", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1]: expected an object with "
                "key, type and value"},
        BadFile{R"({"key": "difficulty", "value": 5})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].type: missing"},
        BadFile{R"({"key": "difficulty", "type": "Vector2", "value": 5})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].type: \"Vector2\" is not "
                "an accepted type (use String, Int, Float, Boolean, Json)"},
        BadFile{
            R"({"key": "difficulty", "type": "Int", "value": "5"})", "{}",
            "RemoteConfig/RemoteConfigController: defaultConfigs[1].value: expected an integer"},
        BadFile{R"({"key": "difficulty", "type": "Int", "value": 5000000000})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].value: the integer is out "
                "of range"},
        BadFile{R"({"key": "difficulty", "type": "Int"})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].value: missing"},
        BadFile{R"({"key": "difficulty", "type": "Float", "value": "0.5"})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].value: expected a number"},
        BadFile{R"({"key": "policy_url", "type": "String", "value": 5})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].value: expected a text"},
        BadFile{
            R"({"key": "gdpr_force", "type": "Boolean", "value": 1})", "{}",
            "RemoteConfig/RemoteConfigController: defaultConfigs[1].value: expected true or false"},
        BadFile{R"({"key": "cross_app_data", "type": "Json", "asset": 5})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].asset: expected a text"},
        BadFile{R"({"key": "interstitial_time_gap", "type": "Int", "value": 30})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].key: "
                "\"interstitial_time_gap\" already has a default; this one is ignored"},
        BadFile{R"({"key": "difficulty", "type": "Int", "value": 3, "coment": "x"})", "{}",
                "RemoteConfig/RemoteConfigController: defaultConfigs[1].coment: unknown field (use "
                "key, type, value, asset, note)",
                2},
        BadFile{"", "{\n  \"listIntCollectionKeys\": [\"by_level\"]\n}",
                "RemoteConfig/DefaultRemoteDatabase: listIntCollectionKeys[0]: \"by_level\" is not "
                "a remote config key"},
        BadFile{"", R"({"listStringCollectionKeys": "by_level_condition_admob_banner_id"})",
                "RemoteConfig/DefaultRemoteDatabase: listStringCollectionKeys: expected an array "
                "of remote config key names"},
        BadFile{"", "{\n  \"setting\": {\"log_level_start_array\": [1, \"4\"]}\n}",
                "RemoteConfig/DefaultRemoteDatabase: setting.log_level_start_array[1]: expected "
                "an integer"},
        BadFile{"", R"({"setting": [1, 4]})",
                "RemoteConfig/DefaultRemoteDatabase: setting: expected an object"},
        BadFile{"", R"({"setting": {"log_levels": [1]}})",
                "RemoteConfig/DefaultRemoteDatabase: setting.log_levels: unknown field (use "
                "log_level_start_array, log_interstitial_ads_start_array)"},
        BadFile{"", R"({"defaultConfigs": {"key": "difficulty"}})",
                "RemoteConfig/DefaultRemoteDatabase: defaultConfigs: expected an array of "
                "defaults"},
        BadFile{"", R"([])", "RemoteConfig/DefaultRemoteDatabase: the top level must be an object"},
        BadFile{"",
                "{\n  \"defaultConfigs\": [\n    {\"key\": \"gdpr_force\", \"type\": \"Boolean\" "
                "\"value\": true}\n  ]\n}",
                "RemoteConfig/DefaultRemoteDatabase: malformed JSON at line 3, column 51: syntax "
                "error while parsing object - unexpected string literal; expected '}'"}));

// Goes through real files. One is written and the other left absent, which shows that a missing
// file is reported without stopping the reading of the one that exists.
TEST(RemoteDefaultsTest, TheFilesReadAreNamedAsADesignerOpensThem) {
    LogCapture log;
    svctest::TempDir dir;
    // WriteFile opens a stream and creates no folders, so this one has to exist first.
    std::filesystem::create_directories(dir.File("RemoteConfig"));
    // The bad entry comes first here: it is reported as index 0, and the good one then moves up to
    // index 0 of the result.
    svctest::WriteFile(dir.File("RemoteConfig/RemoteConfigController.json"),
                       R"({"defaultConfigs": [{"key": "difficulty", "type": "Int", "value": "5"},
                           {"key": "interstitial_time_gap", "type": "Int", "value": 60}]})");
    // The content root is shared by the whole process. It is put back before the first ASSERT
    // below, since an early return would leave later tests looking in a deleted folder.
    const std::string previous = engine::Resources::ContentRoot();
    // Joining an empty name gives the folder's path with a trailing separator.
    engine::Resources::SetContentRoot(dir.File(""));
    std::vector<std::string> errors;
    RemoteConfigDefaultLists lists = LoadRemoteConfigDefaults(
        kRemoteConfigControllerResource, kDefaultRemoteDatabaseResource, &errors);
    engine::Resources::SetContentRoot(previous);
    // The database error comes first although the controller is the first argument; both checks
    // below rely on that order.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].starts_with("RemoteConfig/DefaultRemoteDatabase: not found"))
        << errors[0];
    // A file that was read is named with its .json ending, while the missing one is named without
    // it.
    EXPECT_EQ(errors[1],
              "RemoteConfig/RemoteConfigController.json: defaultConfigs[0].value: expected an "
              "integer");
    ASSERT_EQ(lists.defaultConfigs.size(), 1u) << "the bad entry is skipped, the good one kept";
    EXPECT_EQ(lists.defaultConfigs[0].key, RemoteConfigKey::interstitial_time_gap);
}

// Keys in defaultConfigs2 are free text: "inline" and "asset" bring no key error, whereas an
// unknown name in defaultConfigs is refused. Three entries go in, two come out, and only the asset
// that cannot be found is reported.
TEST(RemoteDefaultsTest, JsonDefaultsTakeAnInlineValueOrATextAsset) {
    LogCapture log;
    std::vector<std::string> errors;
    RemoteConfigDefaultLists lists = ParseRemoteConfigDefaults(
        R"({"defaultConfigs2": [
              {"key": "inline", "type": "Json", "value": {"data": [{"key": 1, "value": 2}]}},
              {"key": "asset", "type": "Json", "asset": "RemoteConfig/NoSuchTable"},
              {"key": "empty", "type": "Json"}]})",
        "c", "{}", "d", &errors);
    ASSERT_EQ(lists.defaultConfigs2.size(), 2u);
    // The inline object is stored as compact text, without the spaces of the source. value_or
    // turns an absent text into a plain mismatch.
    EXPECT_EQ(lists.defaultConfigs2[0].jsonTextAsset.value_or(""),
              R"({"data":[{"key":1,"value":2}]})");
    EXPECT_FALSE(lists.defaultConfigs2[1].jsonTextAsset.has_value());
    ASSERT_EQ(errors.size(), 1u);
    // The index is the position in the input list; the rest of the message is left open.
    EXPECT_TRUE(errors[0].starts_with("c: defaultConfigs2[1].asset: RemoteConfig/NoSuchTable"))
        << errors[0];
}

}  // namespace
