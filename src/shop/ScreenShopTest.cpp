/*
 * A small screen for trying out a purchase of one test product. Build creates the nodes and leaves
 * them hidden, Start wires the buttons and the refresh on show, and SetCallbackIAP registers for
 * the product's result. A tap on Buy goes to the service, whose receive callback leads back to
 * ReceivePurchaseItem and a fresh status text.
 */
#include "shop/ScreenShopTest.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "shop/InAppPurchase.h"
#include "tools/LocalizationWrapper.h"
#include "ui/InterfaceBuilder.h"
#include "ui/UIGroup.h"
#include "ui/UiParts.h"

namespace Korvel
{

namespace
{
// Looked up on each use and not kept, since the result is null both without a controller and
// before the controller has made its service.
IInAppPurchaseService* Service()
{
    auto* controller = Controllers::Get<InAppPurchaseController>();
    return controller ? controller->IAP() : nullptr;
}
} // namespace

void ScreenShopTest::Start()
{
    // A second run would add another onShow listener, so the wiring is done once.
    if (m_Started)
    {
        return;
    }
    m_Started = true;
    SetEvent(btnTestPurchase,
             []
             {
                 if (IInAppPurchaseService* iap = Service())
                 {
                     iap->PurchaseProduct(TEST_PRODUCT_ID);
                 }
             });
    Engine::Ref<ScreenShopTest> self(this);
    SetEvent(btnClose,
             [self]
             {
                 if (ScreenShopTest* s = self.Get())
                 {
                     s->UI()->HideScreen(s, false);
                 }
             });
    // The purchase state can change while the screen is hidden, so the text is read again at each
    // show.
    onShow.AddListener(
        [self]
        {
            if (ScreenShopTest* s = self.Get())
            {
                s->UpdateStatus();
            }
        });
    UpdateStatus();
}

// Has to run once the service exists, because without one it returns and registers nothing. The
// mock ignores a purchase of a product with no receive callback, so Buy would then have no effect.
void ScreenShopTest::SetCallbackIAP()
{
    IInAppPurchaseService* iap = Service();
    if (!iap)
    {
        return;
    }
    Engine::Ref<ScreenShopTest> self(this);
    iap->SetReceiveProductCallback(TEST_PRODUCT_ID,
                                   [self](bool isRestore)
                                   {
                                       if (ScreenShopTest* s = self.Get())
                                       {
                                           s->ReceivePurchaseItem(isRestore);
                                       }
                                   });
}

void ScreenShopTest::ReceivePurchaseItem(bool isRestore)
{
    Engine::Debug::LogWarning(std::string("ReceivePurchaseItem ") + TEST_PRODUCT_ID + " " +
                              (isRestore ? "True" : "False"));
    UpdateStatus();
}

void ScreenShopTest::UpdateStatus()
{
    IInAppPurchaseService* iap = Service();
    if (txtStatus)
    {
        // A missing service shows as "Not owned", the same as a product that was not bought.
        LocalizationWrapper::Translation(
            txtStatus, iap && iap->IsProductPurchased(TEST_PRODUCT_ID) ? "Owned" : "Not owned");
    }
}

bool ScreenShopTest::OnBackKey()
{
    UI()->HideScreen(this, false);
    return true;
}

ScreenShopTest* ScreenShopTest::Build(Engine::Node& canvas)
{
    using namespace UiParts;
    Engine::Node* n = Stretch(canvas, "ScreenShopTest");
    auto* screen = n->AddComponent<ScreenShopTest>();
    Backdrop(*n, 0.7f);
    Engine::Node* card = Card(*n, {820.0f, 700.0f}, {0.0f, 0.0f}, InterfaceBuilder::ORANGE, "Test purchase");
    Engine::Node* id = Rect(*card, "Product", {0.5f, 0.5f}, {760.0f, 90.0f}, {0.0f, 120.0f});
    AddText(*id, TEST_PRODUCT_ID, 42.0f, InterfaceBuilder::INK)->bold = false;
    // The text starts empty; UpdateStatus fills it through this pointer.
    screen->txtStatus = AddText(*Rect(*card, "Status", {0.5f, 0.5f}, {760.0f, 90.0f}, {0.0f, 20.0f}), "",
                                54.0f, InterfaceBuilder::INK);
    screen->btnTestPurchase = MakeButton(*card, "BtnPurchase", {0.5f, 0.0f}, {500.0f, 150.0f}, {0.0f, 250.0f},
                                         InterfaceBuilder::GREEN, "", "Buy", 64.0f);
    screen->btnClose = MakeButton(*card, "BtnClose", {0.5f, 0.0f}, {360.0f, 110.0f}, {0.0f, 100.0f},
                                  InterfaceBuilder::BLUE, "", "Close", 50.0f);
    // Hidden only after the text and buttons are assigned, which Start and UpdateStatus rely on.
    n->SetActive(false);
    return screen;
}

} // namespace Korvel
