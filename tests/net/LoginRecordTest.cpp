/*
 * Checks the start values of the login record and that two of them, the open key and the client
 * download address, come from the deployment settings. Both objects are shared singletons, so the
 * test resets them at the start and again at the end.
 */
#include <gtest/gtest.h>

#include "Classes/net/CGlobalData.h"
#include "engine/config/DeploySettings.h"

namespace {

TEST(LoginRecordTest, StartsEmptyWithThePlaceholderOpenKeyAndFirstLoginSet) {
    kv::DeploySettings::instance().resetToDefaults();
    CGlobalData* g = CGlobalData::GetInst();
    g->resetForTests();
    EXPECT_EQ(CGlobalData::GetInst(), g);
    EXPECT_EQ(g->getOpenKey(), "kvopen");
    EXPECT_EQ(g->getOpenKey().size(), 6u);
    EXPECT_TRUE(g->isFirstLogin());
    for (const std::string* text :
         {&g->getGateWayUrl(), &g->getGameServerUrl(), &g->getNoticeContent(), &g->getOpenID(),
          &g->getAuthKey(), &g->getFeedbackUrl(), &g->getServerPlatform(), &g->getName(),
          &g->getFriends(), &g->getOpenKeyQQ(), &g->getHeadPic()})
        EXPECT_TRUE(text->empty());
    // One sum stands in for five separate checks, so a failure does not tell which field was set.
    EXPECT_EQ(
        g->getUserID() + g->getServerID() + g->getCdkeyType() + g->getRoll() + g->getWhiteFlag(),
        0);
    EXPECT_EQ(g->getAuthTime(), 0u);

    // The placeholder and the download address are deployment settings.
    kv::DeploySettings::instance().applyOverrides(
        "open_key = abcdef\nclient_down_url = http://down.test/c.apk\n");
    // The reset has to follow the override, so that the record is filled again with the new
    // settings in place.
    g->resetForTests();
    EXPECT_EQ(g->getOpenKey(), "abcdef");
    EXPECT_EQ(g->getClientDownUrl(), "http://down.test/c.apk");
    // Settings first, then the record; the other way round the record could keep abcdef for later
    // tests in this process.
    kv::DeploySettings::instance().resetToDefaults();
    g->resetForTests();
}

}  // namespace
