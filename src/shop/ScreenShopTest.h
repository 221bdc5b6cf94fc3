// The test purchase screen (development builds): one button buys the test product through the
// purchase service; the screen shows whether it is owned.
#pragma once

#include "ui/ScreenUI.h"

#include <string>

namespace Korvel
{

namespace Engine
{
class Text;
}

class InAppPurchaseController;

class ScreenShopTest : public ScreenUI
{
public:
    static constexpr const char* TEST_PRODUCT_ID = "com.korvel.test.product";

    Engine::Button* btnTestPurchase = nullptr;
    Engine::Button* btnClose = nullptr;
    Engine::Text* txtStatus = nullptr;

    void Start() override;
    // Registers ReceivePurchaseItem for the test product with the purchase service.
    void SetCallbackIAP();
    // Logs "ReceivePurchaseItem {id} {restore}" as a warning.
    void ReceivePurchaseItem(bool isRestore);
    bool OnBackKey() override;

    // Builds the screen (hidden) under the canvas.
    static ScreenShopTest* Build(Engine::Node& canvas);

private:
    void UpdateStatus();
    bool m_Started = false;
};

} // namespace Korvel
