/*
 * Pulls printer and job events from the local CUPS scheduler over IPP, on a subscription that
 * lives as long as its lease is renewed. subscribe() yields the id that renew(), fetch() and
 * cancel() need; fetch() takes the last sequence number already seen and returns only later
 * events, while queueStates() works without a subscription. Texts and lists from the scheduler are
 * cut to fixed limits on the way in. Failed exchanges and refusals surface as SubscriptionError,
 * except in cancel(), which drops them; a vanished subscription is an ordinary result of renew()
 * and fetch().
 */
#include "platform/cups/cups_subscription_backend.h"

#include "platform/cups/cups_requests.h"

#include <algorithm>
#include <cups/cups.h>
#include <iterator>

namespace quillmark::cups {

using namespace events;

namespace {

// The whole server: every queue's events, with no queue named.
constexpr const char *kServerUri = "ipp://localhost/";

// What the listener reports: the queues' state and reason changes, stops and
// configuration changes (a reason set by an administrator arrives so), and
// each job's end (completed, canceled or aborted).
const char *const kEvents[] = {"printer-state-changed", "printer-stopped", "printer-config-changed", "printer-modified",
                               "job-completed"};

std::string bounded(const char *text)
{
    // libcups gives a null string for a missing or non-text value, and std::string must not be
    // built from null.
    if (!text)
        return {};
    std::string value(text);
    if (value.size() > kMaxTextBytes) {
        // The cut can fall inside a character: with E2 82 AC cut after 82, the loop drops 82 and
        // the test after it drops the lead byte E2. A multi-byte character that ends exactly at
        // the limit is dropped too, so the text may end up to four bytes short.
        value.resize(kMaxTextBytes);
        // Never end inside a UTF-8 sequence.
        while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xC0) == 0x80)
            value.pop_back();
        if (!value.empty() && (static_cast<unsigned char>(value.back()) & 0x80))
            value.pop_back();
    }
    return value;
}

std::vector<std::string> keywords(ipp_attribute_t *attribute)
{
    // Values past kMaxReasons are ignored, so a long list costs no more than a full one.
    std::vector<std::string> values;
    for (int i = 0; i < ippGetCount(attribute) && values.size() < kMaxReasons; ++i)
        values.push_back(bounded(ippGetString(attribute, i, nullptr)));
    return values;
}

// The operation attributes come first: the subscription's group follows them.
ipp_t *serverRequest(ipp_op_t operation)
{
    ipp_t *request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, kServerUri);
    // Only the subscription's owner may read or renew it.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

// Reads one attribute of an event group into the notification.
void take(Notification &event, ipp_attribute_t *attribute)
{
    // The attribute must have a name, since a null one cannot become a std::string; fetch()
    // filters out the nameless separators first. Names not listed here leave the event as it was.
    const std::string name = ippGetName(attribute);
    if (name == "notify-sequence-number")
        event.sequence = ippGetInteger(attribute, 0);
    else if (name == "notify-subscribed-event")
        event.event = bounded(ippGetString(attribute, 0, nullptr));
    else if (name == "printer-name")
        event.printer = bounded(ippGetString(attribute, 0, nullptr));
    else if (name == "printer-state")
        event.printerState = ippGetInteger(attribute, 0);
    else if (name == "printer-state-reasons")
        event.printerReasons = keywords(attribute);
    else if (name == "notify-job-id" || name == "job-id")
        event.jobId = ippGetInteger(attribute, 0);
    else if (name == "job-name")
        event.jobName = bounded(ippGetString(attribute, 0, nullptr));
    else if (name == "job-state")
        event.jobState = ippGetInteger(attribute, 0);
    else if (name == "job-state-reasons")
        event.jobReasons = keywords(attribute);
    else if (name == "notify-text")
        event.text = bounded(ippGetString(attribute, 0, nullptr));
}

} // namespace

CupsSubscriptionBackend::CupsSubscriptionBackend(cups::CupsConnection::Timeouts timeouts) : m_connection(timeouts)
{
}

cups::CupsConnection::Answer CupsSubscriptionBackend::send(ipp_t *request)
{
    // Turns the connection's runtime_error into SubscriptionError, the type that cancel() catches
    // and the other methods throw for refusals.
    try {
        return m_connection.send(request);
    } catch (const std::runtime_error &error) {
        throw SubscriptionError(error.what());
    }
}

int CupsSubscriptionBackend::subscribe(int leaseSeconds)
{
    // The pull method, the events and the lease describe the subscription itself, so they go into
    // the subscription group, after the operation group that serverRequest() has begun.
    ipp_t *request = serverRequest(IPP_OP_CREATE_PRINTER_SUBSCRIPTIONS);
    ippAddString(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-pull-method", nullptr, "ippget");
    ippAddStrings(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-events", int(std::size(kEvents)), nullptr,
                  kEvents);
    ippAddInteger(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_INTEGER, "notify-lease-duration", leaseSeconds);
    const cups::CupsConnection::Answer answer = send(request);
    // There may be no response at all, so the id is looked up only when there is one.
    ipp_attribute_t *id =
        answer.response ? ippFindAttribute(answer.response.get(), "notify-subscription-id", IPP_TAG_INTEGER) : nullptr;
    // A success status without an id counts as a refusal too: nothing could be fetched, renewed or
    // canceled without it.
    if (!answer.ok() || !id)
        throw SubscriptionError("The print scheduler refused the event subscription: " + answer.message);
    return ippGetInteger(id, 0);
}

// False means that the scheduler no longer knows the id, so the caller has to subscribe again;
// other failures throw.
bool CupsSubscriptionBackend::renew(int id, int leaseSeconds)
{
    ipp_t *request = serverRequest(IPP_OP_RENEW_SUBSCRIPTION);
    // The id belongs to the operation group and the lease to the subscription group, so the id has
    // to be added first.
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-id", id);
    ippAddInteger(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_INTEGER, "notify-lease-duration", leaseSeconds);
    const cups::CupsConnection::Answer answer = send(request);
    if (answer.status == IPP_STATUS_ERROR_NOT_FOUND)
        return false;
    if (!answer.ok())
        throw SubscriptionError("The print scheduler refused to renew the event subscription: " + answer.message);
    return true;
}

Fetched CupsSubscriptionBackend::fetch(int id, int afterSequence)
{
    ipp_t *request = serverRequest(IPP_OP_GET_NOTIFICATIONS);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-ids", id);
    // The scheduler is asked for the first number wanted, not the last one seen: after event 41
    // the request says 42.
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-sequence-numbers", afterSequence + 1);
    // Without waiting, the scheduler answers at once with what it has, even if that is nothing;
    // the caller decides when to ask again.
    ippAddBoolean(request, IPP_TAG_OPERATION, "notify-wait", 0);
    const cups::CupsConnection::Answer answer = send(request);
    Fetched fetched;
    // Tested before the general failure, so that an expired subscription comes back as a flag and
    // not as an exception.
    if (answer.status == IPP_STATUS_ERROR_NOT_FOUND) {
        fetched.subscriptionGone = true;
        return fetched;
    }
    if (!answer.ok())
        throw SubscriptionError("The print scheduler did not give the events: " + answer.message);
    ipp_t *response = answer.response.get();
    if (ipp_attribute_t *interval = ippFindAttribute(response, "notify-get-interval", IPP_TAG_INTEGER))
        fetched.intervalSeconds = ippGetInteger(interval, 0);
    Notification event;
    bool inEvent = false;
    // Closes the event being collected. It is kept only if its number is above afterSequence and
    // there is room; the reset happens either way, so that no field of a dropped event shows up in
    // the next one.
    auto finish = [&] {
        if (inEvent && event.sequence > afterSequence && fetched.notifications.size() < kMaxNotifications)
            fetched.notifications.push_back(event);
        event = Notification{};
        inEvent = false;
    };
    // The response is a flat list in which each event is a run of attributes of the notification
    // group. Two such runs have the same group tag, so only the nameless separator between them
    // tells where one event ends.
    for (ipp_attribute_t *attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response)) {
        if (!ippGetName(attribute) || ippGetGroupTag(attribute) != IPP_TAG_EVENT_NOTIFICATION) {
            finish(); // a separator or another group ends the event before it
            continue;
        }
        inEvent = true;
        take(event, attribute);
    }
    // The last event has no separator after it, so it is closed here; without this call it would
    // be lost.
    finish();
    return fetched;
}

std::vector<QueueState> CupsSubscriptionBackend::queueStates()
{
    QueueListing listing;
    // listQueues() uses the connection directly and not through send(), so its exceptions are
    // translated here in the same way.
    try {
        listing = listQueues(m_connection, kMaxQueues);
    } catch (const std::runtime_error &error) {
        throw SubscriptionError(error.what());
    }
    if (listing.refused())
        throw SubscriptionError(refusalText("The print scheduler did not list its queues", listing.answer));
    std::vector<QueueState> states;
    states.reserve(listing.entries.size());
    for (const QueueAttributes &queue : listing.entries) {
        QueueState state{bounded(queue.name.c_str()), queue.state, {}};
        // Reasons past kMaxReasons are skipped, which matches the limit that keywords() sets for
        // events.
        for (const std::string &reason : queue.stateReasons)
            if (state.printerReasons.size() < kMaxReasons)
                state.printerReasons.push_back(bounded(reason.c_str()));
        states.push_back(std::move(state));
    }
    return states;
}

void CupsSubscriptionBackend::cancel(int id)
{
    ipp_t *request = serverRequest(IPP_OP_CANCEL_SUBSCRIPTION);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-id", id);
    // The answer's status is not looked at, so a refusal passes as silently as a failed exchange.
    try {
        send(request);
    } catch (const SubscriptionError &) {
        // The lease ends it anyway.
    }
}

} // namespace quillmark::cups

// The object comes from new with the default time-outs, and whoever calls this has to delete it.
quillmark::events::SubscriptionBackend *quillmark_create_cups_subscription_backend()
{
    return new quillmark::cups::CupsSubscriptionBackend();
}
