/*
 * Asks an IP-geolocation endpoint for the player's country and turns its code into a region
 * through a built-in table. The constructor parses that table into m_RegionDB, which stays
 * unchanged afterwards, while RequestInfo fills m_Info once an answer has been read. GetRegion
 * joins the two when it is called, so nothing about the region is cached. Until a request has
 * succeeded the country fields are empty and the region is an empty text, so callers wait for the
 * callback or check IsHasInfo first.
 */
#include "services/UserLocationIP.h"

#include "data/IJsonService.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "services/CappedGet.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Korvel
{

using Engine::Debug;

// Written with single quotes; they become double ones before parsing.
const char* const UserLocationIP::COUNTRY_REGION_DB = R"({
    'gdpr': {
        'ch': 'switzerland', 'ee': 'estonia', 'cz': 'czech republic', 'at': 'austria',
        'ie': 'ireland', 'gr': 'greece', 'nl': 'netherlands', 'pt': 'portugal', 'lv': 'latvia',
        'lt': 'lithuania', 'lu': 'luxembourg', 'es': 'spain', 'it': 'italy', 'ro': 'romania',
        'pl': 'poland', 'be': 'belgium', 'fr': 'france', 'bg': 'bulgaria', 'dk': 'denmark',
        'hr': 'croatia', 'de': 'germany', 'hu': 'hungary', 'fi': 'finland', 'cy': 'cyprus',
        'sk': 'slovakia', 'mt': 'malta', 'si': 'slovenia', 'se': 'sweden', 'gb': 'united kingdom'
    },
    'europe': {
        'va': 'vatican city', 'ch': 'switzerland', 'ad': 'andorra', 'ee': 'estonia',
        'is': 'iceland', 'am': 'armenia', 'al': 'albania', 'cz': 'czech republic', 'ge': 'georgia',
        'at': 'austria', 'ie': 'ireland', 'gi': 'gibraltar', 'gr': 'greece', 'nl': 'netherlands',
        'pt': 'portugal', 'no': 'norway', 'lv': 'latvia', 'lt': 'lithuania', 'lu': 'luxembourg',
        'es': 'spain', 'it': 'italy', 'ro': 'romania', 'pl': 'poland', 'be': 'belgium',
        'fr': 'france', 'bg': 'bulgaria', 'dk': 'denmark', 'hr': 'croatia', 'de': 'germany',
        'hu': 'hungary', 'ba': 'bosnia and herzegovina', 'fi': 'finland', 'by': 'belarus',
        'fo': 'faroe islands', 'mc': 'monaco', 'cy': 'cyprus', 'mk': 'north macedonia',
        'sk': 'slovakia', 'mt': 'malta', 'si': 'slovenia', 'sm': 'san marino', 'se': 'sweden',
        'gb': 'united kingdom'
    },
    'oceania': {
        'ck': 'cook islands', 'pw': 'palau', 'tv': 'tuvalu', 'nr': 'nauru', 'ki': 'kiribati',
        'mh': 'marshall islands', 'nu': 'niue', 'to': 'tonga', 'nz': 'new zealand',
        'au': 'australia', 'vu': 'vanuatu', 'sb': 'solomon islands', 'ws': 'samoa', 'fj': 'fiji',
        'fm': 'micronesia'
    },
    'africa': {
        'gw': 'guinea-bissau', 'zm': 'zambia', 'ci': 'ivory coast', 'eh': 'western sahara',
        'gq': 'equatorial guinea', 'eg': 'egypt', 'cg': 'republic of the congo',
        'cf': 'central african republic', 'ao': 'angola', 'ga': 'gabon', 'et': 'ethiopia',
        'gn': 'guinea', 'gm': 'gambia', 'zw': 'zimbabwe', 'cv': 'cape verde', 'gh': 'ghana',
        'rw': 'rwanda', 'tz': 'tanzania', 'cm': 'cameroon', 'na': 'namibia', 'ne': 'niger',
        'ng': 'nigeria', 'tn': 'tunisia', 'lr': 'liberia', 'ls': 'lesotho', 'tg': 'togo',
        'td': 'chad', 'er': 'eritrea', 'ly': 'libya', 'bf': 'burkina faso', 'dj': 'djibouti',
        'sl': 'sierra leone', 'bi': 'burundi', 'bj': 'benin', 'za': 'south africa',
        'bw': 'botswana', 'dz': 'algeria', 'sz': 'eswatini', 'mg': 'madagascar', 'ma': 'morocco',
        'ke': 'kenya', 'ml': 'mali', 'km': 'comoros', 'st': 'sao tome and principe',
        'mu': 'mauritius', 'mw': 'malawi', 'so': 'somalia', 'sn': 'senegal', 'mr': 'mauritania',
        'sc': 'seychelles', 'ug': 'uganda', 'sd': 'sudan', 'mz': 'mozambique'
    },
    'asia': {
        'mn': 'mongolia', 'cn': 'china', 'af': 'afghanistan', 'am': 'armenia', 'vn': 'vietnam',
        'ge': 'georgia', 'in': 'india', 'az': 'azerbaijan', 'id': 'indonesia', 'ru': 'russia',
        'la': 'laos', 'tw': 'taiwan', 'tr': 'turkey', 'lk': 'sri lanka', 'tm': 'turkmenistan',
        'tj': 'tajikistan', 'pg': 'papua new guinea', 'th': 'thailand', 'np': 'nepal',
        'pk': 'pakistan', 'ph': 'philippines', 'bd': 'bangladesh', 'ua': 'ukraine', 'bn': 'brunei',
        'jp': 'japan', 'bt': 'bhutan', 'hk': 'hong kong', 'kg': 'kyrgyzstan', 'uz': 'uzbekistan',
        'mm': 'myanmar', 'sg': 'singapore', 'mo': 'macau', 'kh': 'cambodia', 'kr': 'south korea',
        'mv': 'maldives', 'kz': 'kazakhstan', 'my': 'malaysia'
    },
    'north america': {
        'gt': 'guatemala', 'ag': 'antigua and barbuda', 'vg': 'british virgin islands',
        'ai': 'anguilla', 'vi': 'us virgin islands', 'ca': 'canada', 'gd': 'grenada',
        'aw': 'aruba', 'cr': 'costa rica', 'cu': 'cuba', 'pr': 'puerto rico', 'ni': 'nicaragua',
        'tt': 'trinidad and tobago', 'gp': 'guadeloupe', 'pa': 'panama',
        'do': 'dominican republic', 'dm': 'dominica', 'bb': 'barbados', 'ht': 'haiti',
        'jm': 'jamaica', 'hn': 'honduras', 'bs': 'bahamas', 'bz': 'belize',
        'kn': 'saint kitts and nevis', 'sv': 'el salvador', 'us': 'united states',
        'mq': 'martinique', 'ms': 'montserrat', 'ky': 'cayman islands', 'mx': 'mexico'
    },
    'south america': {
        'gs': 'south georgia', 'py': 'paraguay', 'co': 'colombia', 've': 'venezuela',
        'cl': 'chile', 'sr': 'suriname', 'bo': 'bolivia', 'ec': 'ecuador', 'gf': 'french guiana',
        'ar': 'argentina', 'gy': 'guyana', 'br': 'brazil', 'pe': 'peru', 'uy': 'uruguay',
        'fk': 'falkland islands'
    },
    'middle east': {
        'om': 'oman', 'lb': 'lebanon', 'iq': 'iraq', 'ye': 'yemen', 'ir': 'iran', 'bh': 'bahrain',
        'sy': 'syria', 'qa': 'qatar', 'jo': 'jordan', 'kw': 'kuwait', 'il': 'israel',
        'ae': 'united arab emirates', 'sa': 'saudi arabia'
    }
})";

namespace
{
// Fills only the fields the answer carries, so a partial answer is still usable. Throws on the
// first field of the wrong type, leaving the earlier ones already written; the caller has to
// discard the half-filled record.
void from_json(const JsonValue& json, CountryInfoIP& info)
{
    auto read = [&json](const char* name, std::string& field)
    {
        auto it = json.find(name);
        // A missing field and an explicit null are treated alike: the target keeps the value it
        // had, which is empty for a fresh record.
        if (it == json.end() || it->is_null())
        {
            return;
        }
        // get<std::string>() would also throw here, but this message names the field, and it ends
        // up in RequestInfo's warning.
        if (!it->is_string())
        {
            throw std::runtime_error(std::string(name) + " is not a text");
        }
        field = it->get<std::string>();
    };
    read("ipAddress", info.ipAddress);
    read("countryCode", info.countryCode);
    read("countryName", info.countryName);
    read("region", info.region);
}
} // namespace

// Builds the region table before any request can be made. Throws std::logic_error when the text
// does not parse to an object, since that can only come from an edit to the constant, not from
// player data.
UserLocationIP::UserLocationIP(HttpSource http, IJsonService& json, std::string url)
    : m_Http(std::move(http)), m_Jsoner(json), m_Url(std::move(url))
{
    std::string text = COUNTRY_REGION_DB;
    // Every single quote is replaced, including any inside a name, so no country name in the table
    // may contain an apostrophe: it would end the JSON string early and make the constructor
    // throw.
    std::replace(text.begin(), text.end(), '\'', '"');
    std::string error;
    std::optional<JsonValue> table = m_Jsoner.ToJObject(text, &error);
    if (!table || !table->is_object())
    {
        throw std::logic_error("the built-in region table does not read: " + error);
    }
    for (const auto& [region, countries] : table->items())
    {
        // The vector keeps regions in the order they are iterated, which GetRegion relies on. The
        // reference is taken after the insertion and used only until the next one, which may move
        // the elements.
        auto& map = m_RegionDB.emplace_back(region, std::map<std::string, std::string>{}).second;
        for (const auto& [code, name] : countries.items())
        {
            map[code] = name.get<std::string>();
        }
    }
}

// Starts one fetch; the outcome is reported through the callback, which may be empty. A failed or
// unreadable answer leaves m_Info and m_IsHasInfo untouched, so an earlier good answer survives a
// later failure.
void UserLocationIP::RequestInfo(std::function<void(bool)> callback)
{
    // Only a weak reference is captured: a shared one would keep the flag alive and the expiry
    // test below could never succeed.
    auto finish = [this, alive = std::weak_ptr<bool>(m_Alive),
                   callback = std::move(callback)](const Engine::HttpResponse& response)
    {
        // Must come before anything that touches a member, because the raw this pointer is invalid
        // once the module is destroyed. The caller's callback is dropped too.
        if (alive.expired())
        {
            return; // the module has gone
        }
        bool result = false;
        if (!response.Ok())
        {
            Debug::LogWarning("Error get location info: " + response.Failure());
        }
        else
        {
            Debug::Log("Location info: " + response.body);
            std::string error;
            std::optional<JsonValue> json = m_Jsoner.ToJObject(response.body, &error);
            CountryInfoIP info;
            if (json && json->is_object())
            {
                try
                {
                    from_json(*json, info);
                }
                catch (const std::exception& e)
                {
                    // Drops fields read before the throw. With {"countryCode":"DE","region":5} the
                    // code is already stored when region fails; the reset makes the record empty,
                    // so the answer is rejected as a whole.
                    info = {};
                    error = e.what();
                }
            }
            // One filled field is enough to succeed. An answer with just an address is accepted,
            // and GetRegion then returns an empty text for lack of a code.
            if (!info.IsEmpty())
            {
                m_Info = info;
                m_IsHasInfo = true;
                result = true;
            }
            else
            {
                // The error text is empty when the JSON was read but held none of the four fields,
                // hence the substitute message.
                Debug::LogWarning("Location info unreadable: " +
                                  (error.empty() ? "no country fields" : error));
            }
        }
        if (callback)
        {
            callback(result);
        }
    };
    CappedGet(m_Http, m_Url, MAX_BODY_BYTES, std::move(finish));
}

// Returns the first region listing the country code, or an empty text when there is no code or no
// region has it.
std::string UserLocationIP::GetRegion() const
{
    if (m_Info.countryCode.empty())
    {
        return "";
    }
    std::string code = m_Info.countryCode;
    // The table's keys are lower case, so "DE" must become "de" to match. Taking unsigned char
    // matters: std::tolower is undefined for negative values other than EOF.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [region, countries] : m_RegionDB)
    {
        // Some codes appear under several regions, such as "ch" in both "gdpr" and "europe", or
        // "ge" in "europe" and "asia"; the earliest entry wins, so reordering regions changes
        // results.
        if (countries.count(code) != 0)
        {
            return region;
        }
    }
    return "";
}

// Without the editor flag this is false until an answer has arrived.
bool UserLocationIP::IsRegionGDPR() const
{
    return isEditor || GetRegion() == "gdpr";
}

} // namespace Korvel
