// The player's country from an IP-geolocation endpoint, and its region by a table built into the
// game (the consent regions first, so their countries resolve to "gdpr"). The answer arrives on
// the main thread through the engine's HTTP client.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Korvel
{

namespace Engine
{
class HttpClient;
}
class IJsonService;

// The geolocation answer, read by field name; every field empty until an answer arrives.
struct CountryInfoIP
{
    std::string ipAddress;
    std::string countryCode;
    std::string countryName;
    std::string region;

    bool IsEmpty() const
    {
        return ipAddress.empty() && countryCode.empty() && countryName.empty() && region.empty();
    }
};

class IUserLocation
{
public:
    virtual ~IUserLocation() = default;
    virtual void RequestInfo(std::function<void(bool)> callback) = 0;
    virtual std::string GetAddressInfo() const = 0;
    virtual std::string GetCountryName() const = 0;
    virtual std::string GetCountryCode() const = 0;
    virtual std::string GetRegion() const = 0;
    virtual bool IsRegionGDPR() const = 0;
    virtual bool IsHasInfo() const = 0;
};

class UserLocationIP final : public IUserLocation
{
public:
    static constexpr const char* REQUEST_INFO_URL = "http://geo.lumenlink.example/json/";
    static constexpr size_t MAX_BODY_BYTES = size_t{64} * 1024;
    static const char* const COUNTRY_REGION_DB;

    // Regions in table order, each a map from lower-case country code to country name.
    using RegionDB = std::vector<std::pair<std::string, std::map<std::string, std::string>>>;

    // Where the HTTP client comes from, asked at each request (so none is made while nothing
    // is asked); the client must outlive the module. No client: requests fail as connection errors.
    using HttpSource = std::function<Engine::HttpClient*()>;
    UserLocationIP(HttpSource http, IJsonService& json, std::string url = REQUEST_INFO_URL);

    void RequestInfo(std::function<void(bool)> callback) override;
    std::string GetAddressInfo() const override { return m_Info.ipAddress; }
    std::string GetCountryName() const override { return m_Info.countryName; }
    std::string GetCountryCode() const override { return m_Info.countryCode; }
    std::string GetRegion() const override;
    bool IsRegionGDPR() const override;
    bool IsHasInfo() const override { return m_IsHasInfo; }

    const RegionDB& Regions() const { return m_RegionDB; }
    const std::string& Url() const { return m_Url; }
    // The engine's editor counts as a consent region; tests of the table turn that off.
    bool isEditor = false;

private:
    HttpSource m_Http;
    IJsonService& m_Jsoner;
    std::string m_Url;
    CountryInfoIP m_Info;
    bool m_IsHasInfo = false;
    RegionDB m_RegionDB;
    // Answers that arrive after the module has gone find this expired.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace Korvel
