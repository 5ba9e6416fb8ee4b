/*
 * Asks the endpoint for the archive's hash and address on a worker thread, reads the JSON reply,
 * and falls back on the record in the user data when either step fails. Request errors and parse
 * errors meet in one handler, which logs them, so callers get a record rather than an exception
 * for these. Cancellation is the exception to that: it is thrown to the caller.
 */
#include "datatables/download/FetchBlueprintInfo.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <stop_token>

#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "platform/core/Invariant.h"

namespace datatables {
namespace {

using Json = nlohmann::json;

/// The member of `object` named `name` in any letter case; null when there is none.
const Json* FindMember(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    // Equal lengths also keep name[i] inside the view in the loop below.
    if (key.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i) same = platform::ToLower(key[i]) == platform::ToLower(name[i]);
    // The default nlohmann object is sorted by key, so when both "Hash" and "hash" are present the
    // capitalised one is met first and wins. The pointer leads into the parsed document and is
    // valid only while that lives.
    if (same) return &it.value();
  }
  return nullptr;
}

std::string TextMember(const Json& object, std::string_view name) {
  // A missing member and one of another type, such as a number, fail alike; an empty text passes
  // here and is left to IsUsable.
  const Json* value = FindMember(object, name);
  if (!value || !value->is_string())
    throw std::runtime_error("blueprint info has no text \"" + std::string(name) + "\"");
  return value->get<std::string>();
}

}  // namespace

FetchBlueprintInfo::FetchBlueprintInfo(std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices_)
    : handleUserDataServices(std::move(handleUserDataServices_)) {}

BlueprintInfoData FetchBlueprintInfo::ParseReply(std::string_view body) {
  Json json = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions*/ false);
  if (json.is_discarded()) throw std::runtime_error("blueprint info reply is not JSON");
  const Json* data = FindMember(json, "data");
  if (!data || !data->is_object()) throw std::runtime_error("blueprint info reply has no \"data\" object");
  const Json* blueprint = FindMember(*data, "blueprint");
  if (!blueprint || !blueprint->is_object())
    throw std::runtime_error("blueprint info reply has no \"blueprint\" object");
  BlueprintInfoData info;
  info.Hash = TextMember(*blueprint, "Hash");
  info.Url = TextMember(*blueprint, "Url");
  return info;
}

platform::Task<BlueprintInfoData> FetchBlueprintInfo::GetBlueprintInfo(std::string fetchUri,
                                                                       platform::CancellationToken token) {
  auto stop = std::make_shared<std::stop_source>();
  platform::CancellationTokenRegistration onCancel = token.Register([stop] { stop->request_stop(); });
  platform::HttpOptions options = httpOptions_;
  // Named locals: temporaries inside a co_await expression are not safe with every compiler.
  auto request = [fetchUri, options, stop] { return platform::HttpGet(fetchUri, options, stop->get_token()); };
  platform::Task<platform::HttpResult> requestTask = platform::RunOnThreadPool(std::move(request));
  platform::HttpResult result = co_await requestTask;
  onCancel.Dispose();
  // Stands before the try block so that a cancelled call is neither logged as a failed fetch nor
  // answered with the saved info.
  token.ThrowIfCancellationRequested();
  BlueprintInfoData info;
  bool fetched = false;
  try {
    if (!result.ok) {
      throw std::runtime_error(result.error.empty() ? "HTTP status " + std::to_string(result.status) : result.error);
    }
    info = ParseReply(result.body);
    fetched = true;
  } catch (const std::exception& e) {
    platform::Console::LogException("Fetch blueprint info from " + fetchUri + " failed: " + e.what());
  }
  // With no service or no saved record, info keeps its default state with both texts empty, which
  // IsUsable then reports as no info.
  if (!fetched && handleUserDataServices) {
    if (std::shared_ptr<BlueprintInfoData> saved = handleUserDataServices->Load<BlueprintInfoData>()) info = *saved;
  }
  co_return info;
}

}  // namespace datatables
