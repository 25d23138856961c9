/*
 * Runs the shared kill-while-writing helper on a settings.db inside a temporary directory.
 */
#include "tests/platform/store/StoreTestSupport.h"

TEST(StoreSoak, TwoHundredKillsWhileWritingNeverTearAValue) {
    storetest::TempDir dir;
    storetest::killWhileWriting(dir.path / "settings.db", 200, 20261223);
}
