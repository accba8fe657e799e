/*
 * Sends message boxes and file opening to one process-wide handler that can be swapped at run
 * time. Each free function copies the shared pointer under the mutex and calls it after the lock
 * is released, so a handler replaced meanwhile lives until its call returns. Until another is
 * installed, the console handler prints to standard error.
 */
#include "settings/Desktop.h"

#include <iostream>
#include <mutex>

namespace hvac::desktop {

namespace {
std::mutex handler_mutex;

std::shared_ptr<Handler>& installed() {
    static std::shared_ptr<Handler> handler = std::make_shared<ConsoleHandler>();
    return handler;
}

std::shared_ptr<Handler> current() {
    std::lock_guard lock(handler_mutex);
    return installed();
}

void print_box(const std::string& title, const std::string& text) {
    std::cerr << title << ": " << text << std::endl;
}
}  // namespace

void ConsoleHandler::show_info(const std::string& title, const std::string& text) {
    print_box(title, text);
}

void ConsoleHandler::show_warning(const std::string& title, const std::string& text) {
    print_box(title, text);
}

void ConsoleHandler::open_with_default_app(const std::string& path) {
    std::cerr << "Open with the default application: " << path << std::endl;
}

std::shared_ptr<Handler> install(std::shared_ptr<Handler> handler) {
    if (!handler) handler = std::make_shared<ConsoleHandler>();
    std::lock_guard lock(handler_mutex);
    // After the swap `handler` holds the previous one, which the caller can keep and install
    // again.
    installed().swap(handler);
    return handler;
}

void show_info(const std::string& title, const std::string& text) {
    current()->show_info(title, text);
}

void show_warning(const std::string& title, const std::string& text) {
    current()->show_warning(title, text);
}

void open_with_default_app(const std::string& path) {
    current()->open_with_default_app(path);
}

}  // namespace hvac::desktop
