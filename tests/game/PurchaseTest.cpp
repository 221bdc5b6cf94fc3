// In-app purchases through the mock over the secure store, and the test purchase screen.
#include "ShopFixture.h"

#include "common/LogCapture.h"
#include "shop/InAppPurchase.h"
#include "shop/ScreenShopTest.h"

#include <string>

namespace Korvel::Testing
{
namespace
{

// The receive callback is what makes a product deliverable. With none registered for the id, the
// purchase is dropped before it is stored, and the general purchase callback isn't called either.
TEST_F(ShopFixture, APurchaseWithNoReceiveCallbackStoresAndReportsNothing)
{
    Play();
    IInAppPurchaseService* iap = scene.purchases->IAP();
    ASSERT_NE(iap, nullptr);
    int reported = 0;
    iap->SetPurchaseCallback([&](const std::string&, bool, bool) { ++reported; });
    iap->PurchaseProduct("com.korvel.other");
    EXPECT_FALSE(iap->IsProductPurchased("com.korvel.other"));
    EXPECT_EQ(reported, 0);

    // A restore reports success at once and delivers nothing.
    int received = 0;
    // Registered now so that a delivery during the restore would be counted; the blank id must not
    // cause one either.
    iap->SetReceiveProductCallback("com.korvel.other", [&](bool) { ++received; });
    iap->SetReceiveProductCallback("  ", [&](bool) { ++received; });
    bool restored = false;
    iap->RestorePurchase([&](bool ok) { restored = ok; });
    EXPECT_TRUE(restored);
    EXPECT_EQ(received, 0);
    // A successful restore doesn't depend on the service being initialized.
    EXPECT_FALSE(iap->IsInitialized());
}

TEST_F(ShopFixture, TheTestProductIsBoughtFromItsScreenAndStaysBoughtAfterARestart)
{
    Play();
    // Opened before the click, because the checks below read the warnings that the purchase
    // writes.
    LogCapture log(Engine::LogType::Warning);
    auto* screen = dynamic_cast<ScreenShopTest*>(scene.ui.group->ScreenShopTestOf());
    ASSERT_NE(screen, nullptr);
    scene.ui.group->ShowScreen(screen);
    Step();
    screen->btnTestPurchase->Click();
    EXPECT_TRUE(
        log.Logged(Engine::LogType::Warning, "PurchaseProductResult com.korvel.test.product , True , False"));
    EXPECT_TRUE(log.Logged(Engine::LogType::Warning, "ReceivePurchaseItem com.korvel.test.product False"));
    EXPECT_TRUE(scene.purchases->IAP()->IsProductPurchased(ScreenShopTest::TEST_PRODUCT_ID));
    EXPECT_EQ(screen->txtStatus->text, "Owned");

    Play(); // a new game over the same settings store
    // The service is fetched again through the scene, since the second Play() built a new game;
    // ownership must therefore come from the store and not from memory.
    EXPECT_TRUE(scene.purchases->IAP()->IsProductPurchased(ScreenShopTest::TEST_PRODUCT_ID));
}

} // namespace
} // namespace Korvel::Testing
