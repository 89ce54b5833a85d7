#pragma once
// A headless application object with scripted start-up services.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "shell/ui/document.h"
#include "shell/ui/main_window.h"
#include "tests/app/fake_cameras.h"
#include "tests/support/scripted_ui_services.h"

class ShellTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void TearDown() override;

  // Services that succeed and log each call; a user with the given right.
  StartupServices Services(int right = 0);
  // Runs start-up; the application stays for the test.
  Application::StartupResult Start(std::vector<std::string> args = {}, int right = 0);
  MainWindow& Frame() { return *app->Window(); }
  // Lets deferred deletes and queued calls run.
  static void Settle();
  // A small picture file in a temporary folder.
  std::string WritePicture(const std::string& name, const char* format, int width = 8, int height = 6);
  // Open document windows (closed ones waiting for deletion do not count).
  int WindowCount();
  Document* ActiveDoc() { return Frame().ActiveDocument(); }

  ScriptedUiServices ui;
  // The cameras capture windows find: two fake ones; a new capture window
  // takes the first unless a test expects the camera choice itself.
  FakeCameraState cameras;
  int cameraCount = 2;
  std::unique_ptr<Application> app;
  std::vector<std::string> calls;
  std::vector<std::string> tempFiles;
};
