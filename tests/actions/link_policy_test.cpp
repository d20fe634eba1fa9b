// Which links from a page may be handed to a registered handler, and the
// reason given for the others.
#include <gtest/gtest.h>

#include <string>

#include "actions/link_actions.h"

namespace {

struct Case {
    std::string link;  // UTF-8, references already decoded
    LinkRefusal refusal;
};

TEST(LinkPolicy, DownloadSchemesOnlyThenCharactersThenLength) {
    const std::string longest(longestHandedLink - 7, 'a');
    const Case cases[] = {
        {"magnet:?xt=urn:btih:abc", LinkRefusal::none},
        {"Magnet:", LinkRefusal::none},
        {"QQDL:x", LinkRefusal::none},
        {"ThUnDeR://x", LinkRefusal::none},
        {"flashget:x", LinkRefusal::none},
        {"https:x", LinkRefusal::none},
        {"magnet:" + longest, LinkRefusal::none},
        {"magnet:" + longest + "a", LinkRefusal::tooLong},
        // Letters only: a digit, '+', '-' or '.' makes it another scheme.
        {"magnet1:x", LinkRefusal::unsupportedScheme},
        {"http+unix://x", LinkRefusal::unsupportedScheme},
        {"x-magnet:x", LinkRefusal::unsupportedScheme},
        {"magnets:x", LinkRefusal::unsupportedScheme},
        {"magne:x", LinkRefusal::unsupportedScheme},
        {":magnet", LinkRefusal::unsupportedScheme},
        {"", LinkRefusal::unsupportedScheme},
        // A fullwidth or dotless look-alike is no ASCII letter.
        {"ｍagnet:x", LinkRefusal::unsupportedScheme},
        {"httṕs:x", LinkRefusal::unsupportedScheme},
        {"\tmagnet:x", LinkRefusal::unsupportedScheme},
        {"javascript:\x01" + longest, LinkRefusal::unsupportedScheme},
        {"magnet:\x01" + longest, LinkRefusal::unsafeCharacter},
        {"magnet:\x7F", LinkRefusal::unsafeCharacter},
        {"magnet:\u200E", LinkRefusal::unsafeCharacter},
        {"magnet:\u061C", LinkRefusal::unsafeCharacter},
        // Neighbours of the unsafe ranges are ordinary characters.
        {"magnet: ~\u00A0\u200D\u2010\u2029\u202F\u2065\u206A", LinkRefusal::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.substr(0, 40));
        EXPECT_EQ(checkPageLink(c.link), c.refusal);
    }
}

}  // namespace
