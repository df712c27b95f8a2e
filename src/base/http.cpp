#include "base/http.h"

#include "base/error.h"
#include "base/guarded.h"
#include "base/text.h"

#include <curl/curl.h>

#include <list>

namespace vm {
namespace {

constexpr std::size_t MaxReplyBytes = 64 << 20;

std::size_t OnBody(char* data, std::size_t, std::size_t size, void* into) {
    Bytes& body = static_cast<HttpResponse*>(into)->body;
    if (body.size() + size > MaxReplyBytes)
        return 0;
    body.insert(body.end(), data, data + size);
    return size;
}

std::size_t OnHeader(char* data, std::size_t, std::size_t size, void* into) {
    const std::string_view line(data, size);
    if (const auto colon = line.find(':'); colon != std::string_view::npos)
        static_cast<HttpResponse*>(into)->headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    return size;
}

/// One request on its way. libcurl points into it, so it stays where it is made.
class Call {
public:
    Call(Http::CallId id, HttpRequest request, std::function<void(const HttpResponse&)> done, CURLM* multi)
        : id(id), _request(std::move(request)), _done(std::move(done)), _multi(multi) {
        for (const auto& [name, value] : _request.headers)
            AddHeader(name + (value.empty() ? ";" : ": " + value));
        // Without this, large bodies wait a round trip for "100 Continue".
        AddHeader("Expect:");
        Configure();
        curl_multi_add_handle(_multi, _easy.get());
    }
    Call(const Call&) = delete;
    ~Call() { curl_multi_remove_handle(_multi, _easy.get()); }

    const Http::CallId id;

    bool Uses(const CURL* easy) const { return easy == _easy.get(); }
    bool IsFinished() const { return _finished; }
    void Deliver() const { _done(_response); }

    void Finish(CURLcode code) {
        if (std::exchange(_finished, true))
            return;
        long status = 0;
        curl_easy_getinfo(_easy.get(), CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(_multi, _easy.get());
        if (code != CURLE_OK) {
            const bool unreadable = code == CURLE_WRITE_ERROR || code == CURLE_BAD_CONTENT_ENCODING;
            _response = {.result = unreadable ? HttpResult::DataProcessingError : HttpResult::ConnectionError,
                         .error = curl_easy_strerror(code)};
            return;
        }
        _response.status = static_cast<int>(status);
        _response.result = status / 100 == 2 ? HttpResult::Success : HttpResult::ProtocolError;
        if (_response.result == HttpResult::ProtocolError)
            _response.error = fmt::format("HTTP {}", status);
    }

private:
    void AddHeader(const std::string& line) {
        if (line.find_first_of("\r\n") != std::string::npos)
            Fail("An HTTP header has a line break in it");
        _headers.reset(curl_slist_append(_headers.release(), line.c_str()));
    }

    void Configure() {
        CURL* easy = _easy.get();
        curl_easy_setopt(easy, CURLOPT_URL, _request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // The game's own server must be reached on a machine with a proxy too.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, _request.body.empty() ? "" : AsText(_request.body).data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_request.body.size()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, _headers.get());
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_request.timeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &_response);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &_response);
        if (!_request.caFile.empty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, _request.caFile.c_str());
    }

    HttpRequest _request;
    HttpResponse _response;
    std::function<void(const HttpResponse&)> _done;
    CURLM* _multi;
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> _headers{nullptr, curl_slist_free_all};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> _easy{curl_easy_init(), curl_easy_cleanup};
    bool _finished = false;
};

struct Client {
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi{nullptr, curl_multi_cleanup};
    std::list<Call> calls;
    Http::CallId lastId = 0;

    /// Moves the transfers on and tells whether any is still under way.
    bool Pump() {
        if (calls.empty())
            return false;
        int running = 0, queued = 0;
        curl_multi_perform(multi.get(), &running);
        while (const CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
            std::ranges::find_if(calls, [&](const Call& call) {
                return call.Uses(message->easy_handle);
            })->Finish(message->data.result);
        return running > 0;
    }
};

Client& State() {
    static Client client;
    return client;
}

} // namespace

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (EqualsIgnoreCase(key, name))
            return value;
    return std::nullopt;
}

Http::CallId Http::Post(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    Client& client = State();
    if (!client.multi) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        client.multi.reset(curl_multi_init());
    }
    client.calls.emplace_back(++client.lastId, std::move(request), std::move(done), client.multi.get());
    client.Pump();
    return client.lastId;
}

void Http::Abort(CallId id) {
    for (Call& call : State().calls)
        if (call.id == id)
            call.Finish(CURLE_ABORTED_BY_CALLBACK);
}

std::size_t Http::PendingCount() {
    return State().calls.size();
}

void Http::WaitForReplies(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (State().Pump() && std::chrono::steady_clock::now() < end)
        curl_multi_poll(State().multi.get(), nullptr, 0, 10, nullptr);
}

void Http::Deliver() {
    State().Pump();
    std::list<Call> finished;
    for (auto next = State().calls.begin(); next != State().calls.end();)
        if (const auto call = next++; call->IsFinished())
            finished.splice(finished.end(), State().calls, call);
    for (const Call& call : finished)
        Guarded([&] { call.Deliver(); });
}

void Http::DropAll() {
    std::exchange(State().calls, {});
    State().multi.reset();
}

} // namespace vm
