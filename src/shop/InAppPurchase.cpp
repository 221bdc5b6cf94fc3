/*
 * Formats store prices, plays the part of a store through a local mock, and connects the purchase
 * service to the game. The controller creates the mock over the secure store unless a service was
 * set earlier, hooks up the result callback and then announces that the service is ready. A mock
 * purchase goes straight to IapProductResult, which saves the flag before it notifies anyone.
 */
#include "shop/InAppPurchase.h"

#include "data/DataController.h"
#include "data/IDataService.h"
#include "engine/Log.h"
#include "frame/EventController.h"
#include "frame/EventList.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace Korvel
{

namespace
{
// Digits grouped by thousands with ",".
std::string GroupedWhole(long long whole)
{
    std::string digits = std::to_string(std::llabs(whole));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        out.push_back(digits[i]);
        size_t left = digits.size() - i - 1;
        // A comma goes in whenever a multiple of three digits remains: 1234567 gets one with 6
        // left and one with 3 left, giving "1,234,567". The left > 0 test prevents a trailing
        // comma.
        if (left > 0 && left % 3 == 0)
        {
            out.push_back(',');
        }
    }
    return whole < 0 ? "-" + out : out;
}

const char* Flag(bool value)
{
    return value ? "True" : "False";
}
} // namespace

// ---- price text -----------------------------------------------------------------------------------

LocalizePriceInfo::LocalizePriceInfo(double price, std::string isoCode, std::string localPriceWithSymbol,
                                     bool isNewFormat)
    : IsoCode(std::move(isoCode)), LocalPriceWithSymbol(std::move(localPriceWithSymbol))
{
    if (isNewFormat)
    {
        LocalPrice = GetStringFormat(static_cast<float>(price));
    }
    else
    {
        char text[64];
        // Up to 15 significant digits without trailing zeros, so 4.99 gives "4.99" and 5.0 gives
        // "5".
        std::snprintf(text, sizeof text, "%.15g", price);
        LocalPrice = text;
    }
}

std::string LocalizePriceInfo::GetStringFormat(float number)
{
    auto whole = static_cast<long long>(std::trunc(number));
    auto hundredths = static_cast<int>(std::trunc((number - static_cast<float>(whole)) * 100.0f));
    if (std::abs(hundredths) > 9)
    {
        // Two decimals of the number itself, rounded as a number format does.
        double rounded = std::round(static_cast<double>(number) * 100.0) / 100.0;
        auto cents = static_cast<int>(std::llround(std::fabs(rounded) * 100.0) % 100);
        // Whole part and cents both come from the rounded value because rounding can carry: 2.999
        // has whole 2 and hundredths 99, but rounds to 3 and must read "3.00".
        auto wholePart = static_cast<long long>(std::trunc(rounded));
        char tail[8];
        std::snprintf(tail, sizeof tail, ".%02d", cents);
        // A whole part of 0 has lost its sign, so -0.5 needs the minus added here to give "-0.50";
        // for -1.5 GroupedWhole writes it.
        std::string sign = rounded < 0 && wholePart == 0 ? "-" : "";
        return sign + GroupedWhole(wholePart) + tail;
    }
    return GroupedWhole(whole);
}

// ---- the mock -------------------------------------------------------------------------------------

bool InAppPurchaseMock::IsProductPurchased(const std::string& productID)
{
    return m_DataService.GetBool(productID, false);
}

void InAppPurchaseMock::SetReceiveProductCallback(const std::string& productId, ReceiveProduct callback)
{
    // all_of is true for an empty range, which is how an empty id is turned away together with one
    // made of spaces.
    bool blank =
        std::all_of(productId.begin(), productId.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank)
    {
        return;
    }
    recieveProductActions[productId] = std::move(callback);
}

void InAppPurchaseMock::RestorePurchase(std::function<void(bool)> onRestoreDone)
{
    // Reports success without looking at any product, so no receive callback runs on a restore.
    if (onRestoreDone)
    {
        onRestoreDone(true);
    }
}

void InAppPurchaseMock::IapProductResult(const std::string& productID, bool isSuccess, bool isRestore)
{
    auto receive = recieveProductActions.find(productID);
    if (receive == recieveProductActions.end())
    {
        return;
    }
    if (isSuccess)
    {
        // Stored before the callbacks run, so one that asks IsProductPurchased, as the test screen
        // does, sees the new state.
        m_DataService.SetBool(productID, true);
        m_DataService.Save();
    }
    if (purchaseResultAction)
    {
        purchaseResultAction(productID, isSuccess, isRestore);
    }
    // The iterator is still in use after purchaseResultAction has run. Map iterators survive
    // inserts, but that callback must not erase this product's entry. The entry may also hold an
    // empty function, hence the second test.
    if (isSuccess && receive->second)
    {
        receive->second(isRestore);
    }
}

// ---- controllers ----------------------------------------------------------------------------------

void InAppPurchaseController::BehaviourAwake()
{
    if (!m_Service)
    {
        auto* data = Controllers::Get<DataController>();
        if (!data)
        {
            Engine::Debug::LogError("InAppPurchaseController: no data controller, purchases are off");
            // Leaves IAP() null and never fires onServiceReady, so users of the service must cope
            // with null.
            return;
        }
        m_Service = std::make_unique<InAppPurchaseMock>(data->SecureStore());
    }
    Engine::Ref<InAppPurchaseController> self(this);
    m_Service->SetPurchaseCallback(
        [self](const std::string& productId, bool isSuccess, bool isRestore)
        {
            if (InAppPurchaseController* c = self.Get())
            {
                c->PurchaseProductResult(productId, isSuccess, isRestore);
            }
        });
    // A real store reports its start through this event; the mock never does.
    m_Service->ConnectInit([] { EventController::RaiseEvent(EventList::Service::INIT_IAP_DONE); });
    // Comes last so that listeners find IAP() set and the result callback in place.
    onServiceReady.Invoke();
}

void InAppPurchaseController::PurchaseProductResult(const std::string& productId, bool isSuccess,
                                                    bool isRestore)
{
    Engine::Debug::LogWarning("PurchaseProductResult " + productId + " , " + Flag(isSuccess) + " , " +
                              Flag(isRestore));
}

} // namespace Korvel
