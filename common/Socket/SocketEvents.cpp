/*
 * Defines the event types for ArtPoll replies and universe requests.
 */
#include "common/Socket/SocketEvents.h"

wxDEFINE_EVENT(tbEVT_ARTPOLL_REPLY, tbArtPollReplyEvent);
wxDEFINE_EVENT(tbEVT_REQUEST_UNIVERSE, tbRequestUniverseEvent);
