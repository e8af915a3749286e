#include <gtest/gtest.h>

#include "app/BrowserApp.h"

namespace {

CefRefPtr<CefCommandLine> CommandLineOf(const char* pszLine) {
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
  commandLine->InitFromString(pszLine);
  return commandLine;
}

TEST(BrowserApp, BrowserProcessGetsItsFourSwitches) {
  CefRefPtr<CBrowserApp> app = new CBrowserApp();
  CefRefPtr<CefCommandLine> commandLine = CommandLineOf("ZQGame");
  app->OnBeforeCommandLineProcessing("", commandLine);

  CefCommandLine::SwitchMap switches;
  commandLine->GetSwitches(switches);
  ASSERT_EQ(switches.size(), 4u);
  EXPECT_TRUE(commandLine->HasSwitch("disable-web-security"));
  EXPECT_TRUE(commandLine->HasSwitch("no-proxy-server"));
  EXPECT_EQ(commandLine->GetSwitchValue("disable-web-security").ToString(), "");
  EXPECT_EQ(commandLine->GetSwitchValue("ppapi-flash-version").ToString(), "99.0.0.999");
  EXPECT_EQ(commandLine->GetSwitchValue("ppapi-flash-path").ToString(),
            "PepperFlash/pepflashplayer.dll");
}

TEST(BrowserApp, SubProcessCommandLinesStayAsTheRuntimeMadeThem) {
  for (const char* pszType : {"gpu-process", "ppapi", "utility", "renderer"}) {
    CefRefPtr<CBrowserApp> app = new CBrowserApp();
    std::string strLine = std::string("ZQGame --type=") + pszType + " --lang=zh-CN";
    CefRefPtr<CefCommandLine> commandLine = CommandLineOf(strLine.c_str());
    const std::string strBefore = commandLine->GetCommandLineString().ToString();
    app->OnBeforeCommandLineProcessing(pszType, commandLine);
    EXPECT_EQ(commandLine->GetCommandLineString().ToString(), strBefore) << pszType;
  }
}

TEST(BrowserApp, AnswersTheHandlerQueriesWithItselfOrNone) {
  CefRefPtr<CBrowserApp> app = new CBrowserApp();
  CefRefPtr<CefBrowserProcessHandler> handler = app->GetBrowserProcessHandler();
  EXPECT_EQ(handler.get(), static_cast<CefBrowserProcessHandler*>(app.get()));
  EXPECT_EQ(app->GetRenderProcessHandler().get(), nullptr);
  EXPECT_EQ(app->GetResourceBundleHandler().get(), nullptr);
  EXPECT_EQ(handler->GetPrintHandler().get(), nullptr);
}

}  // namespace
