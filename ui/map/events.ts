/** The UI-wide notifications the map view answers (window events with an optional `detail`). */
export const SEARCH_SELECT_EVENT = 'search-select';
export const ROUTE_MOVE_EVENT = 'route-move';
export const CENTER_ON_MARKER_EVENT = 'center-on-marker';
export const CAMERA_FOLLOW_STOP_EVENT = 'camera-follow-stop';
