// In-app purchases: the service interface, a local mock over the secure data store (a purchase
// succeeds at once and is remembered under its product id), a store's price text, and the
// controllers that wire the results.
#pragma once

#include "engine/Notify.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Korvel
{

class IDataService;

enum class IapType
{
    Consume = 0,
    NonConsume = 1,
    Subscription = 2,
};

// A catalogue row (no feature of this game reads it).
struct IapProduct
{
    std::string Id;
    IapType Type = IapType::Consume;
    std::string AndroidId;
    std::string IosId;
};

// A store price as a real store module would return it.
class LocalizePriceInfo
{
public:
    std::string LocalPrice;
    std::string IsoCode;
    std::string LocalPriceWithSymbol;

    LocalizePriceInfo() = default;
    LocalizePriceInfo(double price, std::string isoCode, std::string localPriceWithSymbol, bool isNewFormat);
    // Whole part and hundredths truncated in single precision: hundredths above 9 give the number
    // with two decimals and group separators ("1,234.56"), else the whole part alone ("3").
    static std::string GetStringFormat(float number);
};

class IInAppPurchaseService
{
public:
    using PurchaseResult = std::function<void(const std::string& productId, bool isSuccess, bool isRestore)>;
    using ReceiveProduct = std::function<void(bool isRestore)>;

    virtual ~IInAppPurchaseService() = default;
    virtual void ConnectInit(std::function<void()> initializedCallback) = 0;
    virtual bool IsProductPurchased(const std::string& productID) = 0;
    // API kept for its callers.
    virtual bool IsProductSubscriptionActive(const std::string& productID) = 0;
    // API kept for its callers.
    virtual bool IsProductCanFreeTrialSubscription(const std::string& productID) = 0;
    virtual void SetPurchaseCallback(PurchaseResult callback) = 0;
    virtual void SetReceiveProductCallback(const std::string& productId, ReceiveProduct callback) = 0;
    virtual void PurchaseProduct(const std::string& productID) = 0;
    virtual void RestorePurchase(std::function<void(bool)> onRestoreDone) = 0;
    // API kept for its callers.
    virtual LocalizePriceInfo GetLocalizePrice(const std::string& productID, bool isNewFormat) = 0;
    virtual bool IsInitialized() = 0;
};

class InAppPurchaseMock final : public IInAppPurchaseService
{
public:
    explicit InAppPurchaseMock(IDataService& dataService) : m_DataService(dataService) {}

    // Never initialises: the callback is not called.
    void ConnectInit(std::function<void()> /*initializedCallback*/) override {}
    bool IsProductPurchased(const std::string& productID) override;
    bool IsProductSubscriptionActive(const std::string&) override { return false; }
    bool IsProductCanFreeTrialSubscription(const std::string&) override { return false; }
    void SetPurchaseCallback(PurchaseResult callback) override { purchaseResultAction = std::move(callback); }
    // Ignored for an empty or blank id.
    void SetReceiveProductCallback(const std::string& productId, ReceiveProduct callback) override;
    void PurchaseProduct(const std::string& productID) override { IapProductResult(productID, true, false); }
    void RestorePurchase(std::function<void(bool)> onRestoreDone) override;
    LocalizePriceInfo GetLocalizePrice(const std::string&, bool) override { return {}; }
    bool IsInitialized() override { return false; }

    // Nothing at all without a receive callback for the product; else stores a success, then
    // reports to the purchase callback and, on success, to the product's receive callback.
    void IapProductResult(const std::string& productID, bool isSuccess, bool isRestore);

    PurchaseResult purchaseResultAction;
    std::map<std::string, ReceiveProduct> recieveProductActions;

private:
    IDataService& m_DataService;
};

// Owns the purchase service (the mock over the secure store) and logs every result.
class InAppPurchaseController : public BaseBehaviour_, public IController, public IEventAwake
{
public:
    void LocateController() override { Controllers::Add<InAppPurchaseController>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void BehaviourAwake() override;

    // Logs "PurchaseProductResult {id} , {success} , {restore}" as a warning.
    void PurchaseProductResult(const std::string& productId, bool isSuccess, bool isRestore);
    // Null before the creation step.
    IInAppPurchaseService* IAP() const { return m_Service.get(); }

    // Registers its receive callback once the service exists (the test screen).
    Engine::Notify<> onServiceReady;

private:
    std::unique_ptr<IInAppPurchaseService> m_Service;
};

// Restoring purchases has no behaviour of its own in this game.
class RestorePurchaseController : public BaseBehaviour_, public IController
{
public:
    void LocateController() override { Controllers::Add<RestorePurchaseController>(this); }
};

} // namespace Korvel
