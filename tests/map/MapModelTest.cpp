#include <gtest/gtest.h>

#include <string>

#include "map/MapHostFailure.h"
#include "map/MapPageChoice.h"
#include "map/ScriptBatch.h"
#include "TempDir.h"
#include "FileText.h"

#include <sys/stat.h>
#include <unistd.h>

namespace trivane {
namespace {

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ScriptBatch, ChunksKeepOrderAndGuardEachCall)
{
    ScriptBatch batch;
    for (int i = 0; i < 2500; ++i) batch.Push("path_plot(" + std::to_string(i) + ".000000,1.000000)");
    const std::string first = batch.TakeChunk(1000);
    EXPECT_EQ(Count(first, "try{path_plot("), 1000u);
    EXPECT_EQ(Count(first, "}catch(e){}"), 1000u);
    EXPECT_LT(first.find("path_plot(0.000000"), first.find("path_plot(1.000000"));
    EXPECT_NE(first.find("path_plot(999.000000"), std::string::npos);
    EXPECT_EQ(batch.TakeChunk(1000).find("try{path_plot(1000.000000"), 0u);
    EXPECT_EQ(Count(batch.TakeChunk(1000), "try{"), 500u);
    EXPECT_TRUE(batch.Empty());
    EXPECT_EQ(batch.TakeChunk(1000), "");
}

// A call that could break the chunk's syntax goes alone; the plain calls around it still go in
// chunks and in order.
TEST(ScriptBatch, AnOddCallTravelsAlone)
{
    ScriptBatch batch;
    batch.Push("path_plot(1.000000,2.000000)");
    batch.Push("movpos(1.000000, 2.000000)");
    batch.Push("path_plot(3,4");  // unbalanced
    batch.Push("pathdrived_delete()");
    batch.Push("path_delete()");
    EXPECT_EQ(batch.TakeChunk(100), "try{path_plot(1.000000,2.000000)}catch(e){}\ntry{movpos(1.000000, 2.000000)}catch(e){}\n");
    EXPECT_EQ(batch.TakeChunk(100), "try{path_plot(3,4}catch(e){}\n");
    EXPECT_EQ(Count(batch.TakeChunk(100), "try{"), 2u);

    for (const char* odd : {"path_plot(1);alert(2)", "path_plot(\"x\")", "f(g())", "1x(2)", "(1)", "path_plot(1,2)\n//"})
        EXPECT_FALSE(ScriptBatch::IsPlainCall(odd)) << odd;
    for (const char* plain : {"path_delete()", "movpos(-33.856784, 151.215297)", "path_plot(nan,1e+10)"})
        EXPECT_TRUE(ScriptBatch::IsPlainCall(plain)) << plain;
}

TEST(MapPageChoice, KeyLessPageUnlessTheProvidersKeyIsPlain)
{
    const MapKeys none;
    EXPECT_EQ(ChooseMapPage(0, none).fileName, "osmmap.html");
    EXPECT_EQ(ChooseMapPage(1, none).fileName, "osmmap.html");
    const MapKeys keys{"AIzaSyA-valid_key0123456789abcdefghijkl", "abcdefghijklmnopqrstuvwx"};
    const MapPageChoice google = ChooseMapPage(0, keys);
    EXPECT_EQ(google.fileName, "gmap.html");
    EXPECT_EQ(google.queryKey, "key");
    EXPECT_EQ(google.keyValue, keys.google);
    EXPECT_EQ(ChooseMapPage(1, keys).fileName, "BMap.html");
    EXPECT_EQ(ChooseMapPage(1, keys).queryKey, "ak");
    EXPECT_EQ(ChooseMapPage(7, keys).fileName, "gmap.html");
    // Only the chosen provider's key counts.
    EXPECT_EQ(ChooseMapPage(1, MapKeys{keys.google, ""}).fileName, "osmmap.html");
    for (const char* bad : {"key with space", "k&callback=evil", "k\"", "\xc3\xa9", "a/b"})
        EXPECT_EQ(ChooseMapPage(0, MapKeys{bad, ""}).fileName, "osmmap.html") << bad;
    EXPECT_FALSE(IsPlainKey(std::string(129, 'a')));
    EXPECT_TRUE(IsPlainKey(std::string(128, 'a')));
}

TEST(MapHostFailure, ProfileFolderCausesAndTheirTexts)
{
    test::TempDir dir;
    int code = 0;
    EXPECT_EQ(CreateProfileFolder(dir / "data/trivane/map", code), MapHostFailure::None);
    EXPECT_EQ(CreateProfileFolder(dir / "data/trivane/map", code), MapHostFailure::None);

    test::WriteText(dir / "file", "x");
    EXPECT_EQ(CreateProfileFolder(dir / "file", code), MapHostFailure::FileInTheWay);
    EXPECT_EQ(CreateProfileFolder(dir / "file/map", code), MapHostFailure::FileInTheWay);
    EXPECT_EQ(MapHostFailureText(MapHostFailure::FileInTheWay, code),
              "User data folder cannot be created because a file with the same name already ");

    if (::geteuid() != 0) {
        ::mkdir((dir / "locked").c_str(), 0500);
        EXPECT_EQ(CreateProfileFolder(dir / "locked/map", code), MapHostFailure::AccessDenied);
    }
    EXPECT_EQ(MapHostFailureText(MapHostFailure::AccessDenied, 0), "Unable to create user data folder, Access Denied.");
    EXPECT_EQ(MapHostFailureText(MapHostFailure::RuntimeMissing, 0), "Couldn't find Edge WebView2 Runtime. ");
    EXPECT_EQ(MapHostFailureText(MapHostFailure::RuntimeFailed, 0), "Edge runtime unable to start");
    EXPECT_EQ(MapHostFailureText(MapHostFailure::Other, 0x1c), "Failed to create WebView2 environment 1c");
}

}  // namespace
}  // namespace trivane
