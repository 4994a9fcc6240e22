// A web address with no browser to take it: the coach is told and gets the address to copy.
#include "app/services.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(WebAddress, WithoutABrowserTheMessageShowsTheAddress)
{
    ServiceHooks& hooks = installServiceHooks();
    hooks.startSucceeds = false;
    const QString address = "http://example.org/cgi-bin/upload.cgi";
    EXPECT_FALSE(openWebAddress(address));
    ASSERT_EQ(hooks.messages.size(), 1);
    EXPECT_TRUE(hooks.messages[0].text.contains("No web browser")) << hooks.messages[0].text.toStdString();
    EXPECT_TRUE(hooks.messages[0].text.endsWith(address)) << hooks.messages[0].text.toStdString();

    hooks.startSucceeds = true;
    EXPECT_TRUE(openWebAddress(address));
    EXPECT_FALSE(openWebAddress("file:///etc/passwd"));
    EXPECT_EQ(hooks.messages.size(), 1) << "an address that opens, or may not, says nothing";
    removeServiceHooks();
}

} // namespace
} // namespace kestrova
